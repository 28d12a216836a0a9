// Shows or hides a group of the settings dialog's widgets together: the
// section switches and the fillings work on whole rows at once.
#pragma once

#include <QWidget>

#include <initializer_list>

inline void SetShown(std::initializer_list<QWidget *> widgets, bool shown) {
    for (QWidget *widget : widgets) {
        widget->setVisible(shown);
    }
}
