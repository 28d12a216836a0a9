// The dialog's device lists: listing, the checks after every change of a
// current row, the right-hand list's restriction and the companion panels.
#include "settings/chooseaudioio.h"

#include "controller/CLiveLib.h"
#include "settings/AudioEntryMatch.h"
#include "ui_chooseaudioio.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSet>

#include <algorithm>

namespace {

// A placeholder for a channel not chosen yet.
const AudioChannel kPlaceholderChannel{-1, QString()};

// Mono choices keep one channel, the others two (the second maybe a placeholder).
void FitChannelsToMode(OrviAudioDevice *record, int mode) {
    // The record is changed in place and at most one channel per call: one channel {3} becomes {3,
    // placeholder} in a two-channel mode, and {3, 4} becomes {3} in mono. The second choice is
    // lost there, so going back to a pair gives a placeholder and not channel 4. A record that
    // already fits is left alone.
    if (record->channels.size() <= 1 && mode != kMonoMode) {
        record->channels.append(kPlaceholderChannel);
    } else if (record->channels.size() >= 2 && mode == kMonoMode) {
        record->channels.removeLast();
    }
}

QString ChannelNames(const OrviAudioDevice &entry) {
    QString text;
    for (const AudioChannel &channel : entry.channels) {
        // Testing the text rather than a counter gives "1, 2" for two named channels and no
        // leading comma when the first name is empty.
        if (!text.isEmpty()) {
            text += QLatin1String(", ");
        }
        text += channel.name;
    }
    return text;
}

// Fits the first column to its texts as resizeColumnToContents does, but
// measures one row per device name: the rows of a device's channels share
// the name, and measuring every row of a large list takes most of a frame.
void FitNameColumn(QTreeWidget *list) {
    QSet<QString> measured;
    // Starting from the header's own width keeps the title readable, and is the result for an
    // empty list.
    int width = list->header()->sectionSizeHint(0);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString name = list->topLevelItem(i)->text(0);
        if (!measured.contains(name)) {
            measured.insert(name);
            width = std::max(width, list->sizeHintForIndex(list->model()->index(i, 0)).width());
        }
    }
    list->header()->resizeSection(0, width);
}

bool HasCurrentRow(const QTreeWidget *list) { return list->currentItem() != nullptr; }

// The right-hand list counts only while it is shown.
bool RightListSatisfied(const QTreeWidget *list) { return list->isHidden() || HasCurrentRow(list); }

} // namespace

// A row's type is its index into the entries, so the list and the entries must come from the same
// listing; the bounds test catches a row that does not fit. The pointer reaches into the caller's
// list and is good only until that list is replaced. Null means that nothing is chosen.
const OrviAudioDevice *chooseaudioio::CurrentEntry(const QTreeWidget *list,
                                                   const QList<OrviAudioDevice> &entries) const {
    const QTreeWidgetItem *row = list->currentItem();
    if (row == nullptr || row->type() < 0 || row->type() >= entries.size()) {
        return nullptr;
    }
    return &entries[row->type()];
}

// Runs in a fixed order: empty the lists, fit the stored choice to the mode, set the headers, then
// list and fill each direction. Before the form is built there are no widgets to work on, hence
// the early return.
void chooseaudioio::updatedevices(QString interfaceName) {
    if (!formBuilt_) {
        return;
    }
    ui->checkCue->setEnabled(false);
    for (QTreeWidget *list :
         {ui->AudioInput, ui->AudioInput_R, ui->AudioOutput, ui->AudioOutput_R}) {
        list->clear();
    }
    // Called directly because the new listing may contain none of the chosen channels; then no row
    // becomes current and no row change would switch OK off or hide the frames.
    testAll(); // no list has a current row now
    ui->UseInputsModes->setVisible(true);
    ui->UseOutputsModes->setVisible(true);

    const int inputMode = ui->UseInputsModes->currentIndex();
    const int outputMode = ui->UseOutputsModes->currentIndex();
    // Must come before FillLists, which takes the number of channels in the record as the sign
    // whether the right-hand list has a choice to mark.
    FitChannelsToMode(&choice_.input, inputMode);
    FitChannelsToMode(&choice_.output, outputMode);
    // Also shows or hides the right-hand list. This has to be settled before the lists are filled,
    // since the checks started by a new current row skip a hidden list.
    SetHeaders(ui->AudioInput, ui->AudioInput_R, inputMode,
               QCoreApplication::translate("chooseaudioio", "Input for Left"),
               QCoreApplication::translate("chooseaudioio", "Input for Right"),
               QCoreApplication::translate("chooseaudioio", "Input"));
    SetHeaders(ui->AudioOutput, ui->AudioOutput_R, outputMode,
               QCoreApplication::translate("chooseaudioio", "Output for Left"),
               QCoreApplication::translate("chooseaudioio", "Output for Right"),
               QCoreApplication::translate("chooseaudioio", "Output"));

    // One entry per channel unless pairs are chosen.
    inputEntries_ = ControlLiveLib->availableDevices(
        0, interfaceName, inputMode == kDualMode || inputMode == kMonoMode);
    // The member is assigned before the fill because making a row current runs testAll at once,
    // and that looks the row up in inputEntries_. The output lists are still empty then, so the
    // previous outputEntries_ is not consulted.
    FillLists(inputEntries_, choice_.input, ui->AudioInput, ui->AudioInput_R);
    outputEntries_ = ControlLiveLib->availableDevices(
        1, interfaceName, outputMode == kDualMode || outputMode == kMonoMode);
    FillLists(outputEntries_, choice_.output, ui->AudioOutput, ui->AudioOutput_R);
}

void chooseaudioio::SetHeaders(QTreeWidget *left, QTreeWidget *right, int mode,
                               const QString &leftTitle, const QString &rightTitle,
                               const QString &title) {
    const QString channel = QCoreApplication::translate("chooseaudioio", "Channel");
    if (mode == kDualMode) {
        left->setHeaderLabels({leftTitle, channel});
        right->setHeaderLabels({rightTitle, channel});
        // The visibility set here doubles as the dialog's record of the mode: ChosenPair, testOk
        // and CheckPELTO ask isHidden() whether the right-hand list counts. isHidden() tells of an
        // explicit hide, so it answers correctly even while the dialog itself is not on screen.
        right->show();
    } else {
        left->setHeaderLabels({title, channel});
        right->hide();
    }
}

// Expects both lists to be empty, as rows are only added. The right-hand list is filled even when
// hidden. Rows are created in the order of the entries, so until the sort an index from
// FindChosenEntry serves for leftRows and rightRows too.
void chooseaudioio::FillLists(const QList<OrviAudioDevice> &entries, const OrviAudioDevice &record,
                              QTreeWidget *left, QTreeWidget *right) {
    const bool marksRight = record.channels.size() >= 2;
    QList<QTreeWidgetItem *> leftRows;
    QList<QTreeWidgetItem *> rightRows;
    for (int i = 0; i < entries.size(); ++i) {
        // The row's type is its entry's position, whatever the sort does.
        const QStringList texts{entries[i].name, ChannelNames(entries[i])};
        leftRows.append(new QTreeWidgetItem(texts, i));
        leftRows.last()->setIcon(0, blankMark_);
        rightRows.append(new QTreeWidgetItem(texts, i));
        if (marksRight) {
            rightRows.last()->setIcon(0, blankMark_);
        }
    }
    // From here the lists own the items. The pointers kept in leftRows and rightRows stay usable
    // below, because sorting moves items without making new ones.
    left->addTopLevelItems(leftRows);
    right->addTopLevelItems(rightRows);

    // Made current once both lists are full, so the right-hand list's
    // restriction sees all its rows.
    if (!record.channels.isEmpty()) {
        const int at = FindChosenEntry(entries, record.name, record.channels[0]);
        if (at >= 0) {
            leftRows[at]->setIcon(0, selectedMark_);
            // Runs the left list's handler at once, and with it RestrictRightList. The right-hand
            // choice is made after it, since the restriction can take the current row away from
            // that list.
            left->setCurrentItem(leftRows[at]);
        }
    }
    if (marksRight) {
        const int at = FindChosenEntry(entries, record.name, record.channels[1]);
        if (at >= 0) {
            rightRows[at]->setIcon(0, selectedMark_);
            right->setCurrentItem(rightRows[at]);
        }
    }
    for (QTreeWidget *list : {left, right}) {
        // After this a row's position no longer tells its entry: entries "USB", "Built-in" have
        // types 0 and 1 but stand in rows 1 and 0. Later lookups must go through type().
        list->sortItems(0, Qt::AscendingOrder);
        FitNameColumn(list);
    }
}

void chooseaudioio::on_AudioInput_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) {
    // Sees the right-hand row as it was before the restriction. If the restriction then clears
    // that row, the right-hand list's own handler runs testAll again, so OK and the frames end up
    // matching the final choice.
    testAll();
    RestrictRightList(ui->AudioInput, ui->AudioInput_R, inputEntries_);
}

void chooseaudioio::on_AudioOutput_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) {
    testAll();
    RestrictRightList(ui->AudioOutput, ui->AudioOutput_R, outputEntries_);
}

void chooseaudioio::on_AudioInput_R_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) {
    // The restriction works in one direction only: a choice on the right never disables rows on
    // the left, so the two handlers cannot set each other off endlessly.
    testAll();
}

void chooseaudioio::on_AudioOutput_R_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) {
    testAll();
}

// Offers on the right only rows whose device name starts like the left one, and not the left row's
// own entry, so that one channel cannot serve both sides. Without a row chosen on the left the
// list stays as it was.
void chooseaudioio::RestrictRightList(QTreeWidget *left, QTreeWidget *right,
                                      const QList<OrviAudioDevice> &entries) {
    const QTreeWidgetItem *chosen = left->currentItem();
    if (chosen == nullptr || chosen->type() < 0 || chosen->type() >= entries.size()) {
        return;
    }
    // The device's name without its last word: "USB Audio CODEC" gives "USB Audio".
    QStringList words = chosen->text(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A one-word name such as "Speakers" leaves an empty prefix, which every name starts with;
    // then all rows except the chosen one are offered.
    if (!words.isEmpty()) {
        words.removeLast();
    }
    const QString prefix = words.join(QLatin1Char(' '));
    for (int i = 0; i < right->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = right->topLevelItem(i);
        // With "USB Audio CODEC" of type 3 chosen, row 3 is refused, another "USB Audio CODEC" row
        // and "USB Audio Mic" are offered, and "Built-in Output" is refused.
        const bool offered = row->type() != chosen->type() && row->text(0).startsWith(prefix);
        row->setDisabled(!offered);
        if (!offered) {
            row->setSelected(false);
            // A row that cannot be chosen is not the choice either.
            if (right->currentItem() == row) {
                right->setCurrentItem(nullptr);
            }
        }
    }
}

// The names of the first two channels a pair of lists chooses; true when
// both are named.
bool chooseaudioio::ChosenPair(const QTreeWidget *left, const QTreeWidget *right,
                               const QList<OrviAudioDevice> &entries, QString *leftName,
                               QString *rightName) const {
    // The caller passes empty strings, and a name nobody chooses stays empty. An entry with two
    // channels names both sides by itself; with single-channel entries the second name has to come
    // from the right-hand list.
    if (const OrviAudioDevice *entry = CurrentEntry(left, entries)) {
        *leftName = entry->channels.value(0).name;
        if (entry->channels.size() >= 2) {
            *rightName = entry->channels[1].name;
        }
    }
    // FillLists can make a row current in a hidden list too, so without this test that row would
    // overwrite the second name of a chosen pair.
    if (!right->isHidden()) {
        if (const OrviAudioDevice *entry = CurrentEntry(right, entries)) {
            *rightName = entry->channels.value(0).name;
        }
    }
    // A mono choice fills only the left name and so gives false, which keeps the companion frame
    // hidden.
    return !leftName->isEmpty() && !rightName->isEmpty();
}

// Brings everything that depends on the four current rows up to date. It reads the lists afresh
// each time and keeps no state, so it may be called repeatedly and in any situation, with empty
// lists too.
void chooseaudioio::testAll() {
    QString left, right;
    const bool inputPair =
        ChosenPair(ui->AudioInput, ui->AudioInput_R, inputEntries_, &left, &right);
    if (inputPair) {
        ui->left->setText(left);
        ui->right->setText(right);
        ui->mix->setText(left + QLatin1Char('+') + right);
    }
    QString leftOut, rightOut;
    const bool outputPair =
        ChosenPair(ui->AudioOutput, ui->AudioOutput_R, outputEntries_, &leftOut, &rightOut);
    if (outputPair) {
        ui->left_out->setText(leftOut);
        ui->right_out->setText(rightOut);
    }
    // Both frames shown: they meet in the middle; otherwise the one shown
    // keeps to its side.
    const bool both = inputPair && outputPair;
    const QSize hint = ui->monoSpacer->sizeHint();
    ui->monoSpacer->changeSize(both ? 0 : hint.width(), hint.height(),
                               both ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                               QSizePolicy::Minimum);
    // A spacer's changed size takes effect only once its layout is invalidated.
    ui->monoLayout->invalidate();
    ui->MonoInputframe->setVisible(inputPair);
    ui->MonoOutputframe->setVisible(outputPair);

    CheckPELTO();
    testOk();
    ShowSelectionInfo();
    testOnMonitor();
}

// Asks only for current rows, not for channel names, so OK can be enabled while a companion frame
// is hidden. In dual mode a missing right-hand row keeps it off; in the other modes that list is
// hidden and does not matter.
void chooseaudioio::testOk() {
    ui->OK->setEnabled(HasCurrentRow(ui->AudioInput) && HasCurrentRow(ui->AudioOutput) &&
                       RightListSatisfied(ui->AudioInput_R) &&
                       RightListSatisfied(ui->AudioOutput_R));
}

void chooseaudioio::ShowSelectionInfo() {
    ui->label_input_fs->hide();
    ui->label_output_fs->hide();
}

void chooseaudioio::CheckPELTO() {
    // Both frames start hidden and are only ever shown below, so the result depends on the present
    // choice alone and one match in either list is enough.
    ui->pelto_frame->hide();
    ui->sarn_frame->hide();
    // A shown list's chosen device with its first channel's name.
    auto chosenText = [this](const QTreeWidget *list, const QList<OrviAudioDevice> &entries) {
        const OrviAudioDevice *entry = list->isHidden() ? nullptr : CurrentEntry(list, entries);
        return entry != nullptr ? entry->name + entry->channels.value(0).name : QString();
    };
    for (const QTreeWidget *list : {ui->AudioInput, ui->AudioInput_R}) {
        const QString text = chosenText(list, inputEntries_);
        if (text.contains(QLatin1String("Pelto"), Qt::CaseInsensitive)) {
            ui->pelto_frame->show();
        }
        if (text.contains(QLatin1String("Sarn-D"), Qt::CaseInsensitive)) {
            ui->sarn_frame->show();
        }
    }
    for (const QTreeWidget *list : {ui->AudioOutput, ui->AudioOutput_R}) {
        if (chosenText(list, outputEntries_)
                .contains(QLatin1String("Sarn-D"), Qt::CaseInsensitive)) {
            ui->sarn_frame->show();
        }
    }
}
