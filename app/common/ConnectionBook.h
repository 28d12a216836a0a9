// The connections a window makes between the parts it owns go through one
// book: a connection Qt refuses is reported at once, and each connection made
// is recorded with its signatures and type, so the wiring can be held against
// its table. GUI thread only.
#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>

#include <type_traits>
#include <vector>

struct ConnectionRecord {
    const QObject *sender = nullptr;
    QByteArray signal; // normalized signature, "newConnection()"
    const QObject *receiver = nullptr;
    QByteArray slot; // normalized signature, "receiveICPMessage()"
    Qt::ConnectionType type = Qt::AutoConnection;
};

namespace connection_book_detail {

template <typename> struct SlotArity;
template <typename C, typename R, typename... A>
struct SlotArity<R (C::*)(A...)> : std::integral_constant<int, sizeof...(A)> {};
template <typename C, typename R, typename... A>
struct SlotArity<R (C::*)(A...) const> : std::integral_constant<int, sizeof...(A)> {};

} // namespace connection_book_detail

class ConnectionBook {
  public:
    // Connects the sender's signal to the receiver's slot, which slotName
    // names as the receiver's meta-object knows it. False, with a critical
    // message naming both ends, when Qt refuses the connection (a missing
    // object) or the receiver has no slot of that name taking as many
    // arguments; nothing stays connected or recorded then.
    template <typename Sender, typename Signal, typename Receiver, typename Slot>
    bool Connect(const Sender *sender, Signal signal, const Receiver *receiver, Slot slot,
                 const char *slotName, Qt::ConnectionType type) {
        const QMetaObject::Connection made = QObject::connect(sender, signal, receiver, slot, type);
        return Note(made, sender, QMetaMethod::fromSignal(signal), receiver, slotName,
                    connection_book_detail::SlotArity<Slot>::value, type);
    }

    const std::vector<ConnectionRecord> &records() const { return records_; }

  private:
    bool Note(const QMetaObject::Connection &made, const QObject *sender, const QMetaMethod &signal,
              const QObject *receiver, const char *slotName, int slotArguments,
              Qt::ConnectionType type);

    std::vector<ConnectionRecord> records_;
};
