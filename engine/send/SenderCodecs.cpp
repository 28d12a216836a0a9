#include "engine/send/SenderCodecs.h"

#include <atomic>

namespace {

// Written at start (or by tests between cases), read at sender Init.
std::atomic<Layer2EncoderFactory> layer2Factory{nullptr};
std::atomic<AacEncoderFactory> aacFactory{nullptr};
std::atomic<OpusEncoderFactory> opusFactory{nullptr};
std::atomic<G711EncoderFactory> g711Factory{nullptr};
std::atomic<G722EncoderFactory> g722Factory{nullptr};
std::atomic<decltype(VadaEncoderFactories::VADAEncInit)> vadaFactory{nullptr};
std::atomic<decltype(VadaEncoderFactories::VADASpchEncInit)> vadaSpeechFactory{nullptr};

template <typename Factory, typename... Args>
auto Create(const std::atomic<Factory> &slot, Args... args) -> decltype(slot.load()(args...)) {
    const Factory factory = slot.load(std::memory_order_acquire);
    if (factory == nullptr) {
        return nullptr;
    }
    return factory(args...);
}

} // namespace

void RegisterLayer2Encoder(Layer2EncoderFactory factory) {
    layer2Factory.store(factory, std::memory_order_release);
}
void RegisterAacEncoder(AacEncoderFactory factory) {
    aacFactory.store(factory, std::memory_order_release);
}
void RegisterOpusEncoder(OpusEncoderFactory factory) {
    opusFactory.store(factory, std::memory_order_release);
}
void RegisterG711Encoder(G711EncoderFactory factory) {
    g711Factory.store(factory, std::memory_order_release);
}
void RegisterG722Encoder(G722EncoderFactory factory) {
    g722Factory.store(factory, std::memory_order_release);
}
void RegisterVadaEncoder(VadaEncoderFactories factories) {
    vadaFactory.store(factories.VADAEncInit, std::memory_order_release);
    vadaSpeechFactory.store(factories.VADASpchEncInit, std::memory_order_release);
}

std::unique_ptr<SenderLayer2Encoder> CreateLayer2Encoder() { return Create(layer2Factory); }
std::unique_ptr<SenderAacEncoder> CreateAacEncoder() { return Create(aacFactory); }
std::unique_ptr<SenderOpusEncoder> CreateOpusEncoder() { return Create(opusFactory); }
std::unique_ptr<SenderG711Encoder> CreateG711Encoder(int law) { return Create(g711Factory, law); }
std::unique_ptr<SenderG722Encoder> CreateG722Encoder() { return Create(g722Factory); }
std::unique_ptr<SenderVadaEncoder> CreateVadaEncoder(int channels, int bits) {
    return Create(vadaFactory, channels, bits);
}
std::unique_ptr<SenderVadaEncoder> CreateVadaSpeechEncoder() { return Create(vadaSpeechFactory); }
