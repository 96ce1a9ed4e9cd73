/*
 * Writes a frame's RGBA pixels to a PNG file and reports failure by returning false, with a
 * message if the caller passed somewhere to put it.
 */
#include <cerrno>
#include <cstring>

#include <stb_image_write.h>

#include "engine/front/FrontEnd.h"

namespace engine::front {

bool WritePng(const std::string& path, const Pixels& pixels, std::string* error) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        if (error)
            *error = "no frame has been drawn";
        return false;
    }
    // Cleared first so that a leftover code from an earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    // The last argument is the row stride: rows are tightly packed, four bytes to a pixel.
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        if (error)
            *error =
                "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

} // namespace engine::front
