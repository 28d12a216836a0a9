/*
 * Checks connections that Connect() has already tried to make. Note() looks the slot up in the
 * receiver's meta-object, then either records the connection with both signatures or undoes it and
 * logs both ends. Records are only added and hold plain pointers, so an entry can outlast its
 * objects.
 */
#include "app/common/ConnectionBook.h"

#include <QtGlobal>

namespace {

// The signature of the receiver's slot of that name and argument count, or
// an empty text when it has none.
QByteArray SlotSignature(const QObject *receiver, const char *name, int arguments) {
    if (receiver == nullptr) {
        return QByteArray();
    }
    const QMetaObject *meta = receiver->metaObject();
    // Inherited methods come first in the index order, and the first match wins.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Slot && method.name() == name &&
            method.parameterCount() == arguments) {
            return method.methodSignature();
        }
    }
    return QByteArray();
}

const char *ClassOf(const QObject *object) {
    return object != nullptr ? object->metaObject()->className() : "(none)";
}

} // namespace

bool ConnectionBook::Note(const QMetaObject::Connection &made, const QObject *sender,
                          const QMetaMethod &signal, const QObject *receiver, const char *slotName,
                          int slotArguments, Qt::ConnectionType type) {
    const QByteArray slot = SlotSignature(receiver, slotName, slotArguments);
    if (!made || slot.isEmpty()) {
        // The connection may be live when only the slot lookup failed, so it is undone here.
        QObject::disconnect(made);
        qCritical("Connection refused: %s::%s to %s::%s", ClassOf(sender),
                  signal.methodSignature().constData(), ClassOf(receiver), slotName);
        return false;
    }
    records_.push_back(ConnectionRecord{sender, signal.methodSignature(), receiver, slot, type});
    return true;
}
