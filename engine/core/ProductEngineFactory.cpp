// The product's sub-objects for the engine core.
#include "engine/base/EngineParts.h"
#include "engine/base/PlayoutRenderer.h"
#include "engine/core/liveplay.h"
#include "engine/sip/NacipEndpoint.h"
#include "engine/stream/ShoutLib.h"

namespace {

// The stream client as the core and the sender see it.
class ShoutStreamClient final : public EngineStreamClient, public SenderStreamLink {
  public:
    explicit ShoutStreamClient(const initlive *config) : shout_(config) {}
    int ShoutStart() override { return shout_.ShoutStart(); }
    void ShoutStop() override { shout_.ShoutStop(); }
    bool TakeConnectionLost() override { return shout_.TakeConnectionLost(); }
    SenderStreamLink *SenderLink() override { return this; }
    void ShoutSend(const unsigned char *bytes, int length) override {
        shout_.ShoutSend(bytes, length);
    }

  private:
    shoutlib shout_;
};

class ProductFactory final : public EngineFactory {
  public:
    std::unique_ptr<EngineSipEndpoint> MakeSipEndpoint(initlive *config) override {
        return std::make_unique<NacipEndpoint>(config);
    }
    std::unique_ptr<EngineStreamClient> MakeStreamClient(initlive *config) override {
        return std::make_unique<ShoutStreamClient>(config);
    }
    // A file player once the recording side has installed its renderer.
    std::unique_ptr<EngineFilePlayer> MakeFilePlayer(initlive * /*config*/) override {
        if (!PlayoutRendererInstalled()) {
            return nullptr;
        }
        return std::make_unique<liveplay>();
    }
};

} // namespace

EngineFactory &ProductEngineFactory() {
    static ProductFactory factory;
    return factory;
}
