#pragma once
// The desktop stand-in for the asset-copy plugin that a phone build uses to copy the speech model out of
// the app package. On the desktop the packaged assets folder is used in place: a copy request answers, as
// the plugin would, by object and method name through world.SendMessage with the absolute folder (between
// frames), and its log lines go to the log method. It copes with the same request once a frame.
// One per world (world.Service<AssetCopyPlugin>()).

#include <string>

#include "engine/core/World.h"

namespace game {

class AssetCopyPlugin final : public engine::WorldService {
public:
    explicit AssetCopyPlugin(engine::World& world);

    // The packaged assets folder: $VOCANTIS_ASSETS, else the game's own assets folder.
    std::string streamingAssetsPath;

    void setReceiverObjectName(std::string name) { receiver_ = std::move(name); }
    void setLogReceiverMethodName(std::string method) { logMethod_ = std::move(method); }
    void setOnCopyingCompleteMethod(std::string method) { completeMethod_ = std::move(method); }
    // Answers with streamingAssetsPath + "/" + relativePath (which the answer always contains).
    void tryCopyStreamingAssets2ExternalStorage(const std::string& relativePath);

    int requests() const { return requests_; }

    static std::string DefaultAssetsPath();

private:
    engine::World& world_;
    std::string receiver_, logMethod_, completeMethod_;
    int requests_ = 0;
};

} // namespace game
