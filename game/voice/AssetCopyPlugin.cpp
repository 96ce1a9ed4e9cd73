/*
 * Answers a copy request with the path of a folder already on disk, copying nothing. The receiver
 * and method names must be set before the request, because an empty name drops its message.
 */
#include "game/voice/AssetCopyPlugin.h"

#include <cstdlib>
#include <filesystem>

namespace game {

AssetCopyPlugin::AssetCopyPlugin(engine::World& world)
    : streamingAssetsPath(DefaultAssetsPath()), world_(world) {}

std::string AssetCopyPlugin::DefaultAssetsPath() {
    // A variable that is set but empty counts as unset.
    if (const char* assets = std::getenv("VOCANTIS_ASSETS"); assets && *assets)
        return assets;
#ifdef VOCANTIS_ASSETS_DIR
    return VOCANTIS_ASSETS_DIR;
#else
    return "assets";
#endif
}

void AssetCopyPlugin::tryCopyStreamingAssets2ExternalStorage(const std::string& relativePath) {
    ++requests_;
    if (receiver_.empty())
        return;
    const std::string path = streamingAssetsPath + "/" + relativePath;
    std::error_code ec;
    // The error-code overload reports failure without throwing; a missing folder is only logged,
    // and completion is still sent.
    if (!logMethod_.empty() && !std::filesystem::is_directory(path, ec))
        world_.SendMessage(receiver_, logMethod_, "no model folder at " + path);
    if (!completeMethod_.empty())
        world_.SendMessage(receiver_, completeMethod_, path);
}

} // namespace game
