#include "drawn/png_writer.h"

#include <png.h>

#include <stdexcept>

namespace seite {
namespace {

png_image describe(const Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    // One byte per pixel in, a palette of 16 entries: libpng packs two
    // pixels to the byte.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(picture.palette.size());
    return image;
}

}  // namespace

std::string pngBytes(const Picture& picture)
{
    if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        throw std::logic_error("picture size does not match its pixels");
    std::string colormap;
    for (const Rgb& c : picture.palette)
        colormap += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};

    // The simplified interface reports errors in the image instead of a
    // long jump through our frames. The first call only measures.
    png_image image = describe(picture);
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, colormap.data()) == 0)
        throw std::runtime_error(std::string("PNG-Kodierer: ") + image.message);
    std::string bytes(size, '\0');
    image = describe(picture);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0, colormap.data()) == 0)
        throw std::runtime_error(std::string("PNG-Kodierer: ") + image.message);
    bytes.resize(size);
    return bytes;
}

std::string rgbPngBytes(int width, int height, std::string_view rgb)
{
    if (rgb.size() != 3 * static_cast<std::size_t>(width) * height)
        throw std::logic_error("picture size does not match its pixels");
    const auto describeRgb = [&] {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGB;
        return image;
    };
    png_image image = describeRgb();
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0)
        throw std::runtime_error(std::string("PNG-Kodierer: ") + image.message);
    std::string bytes(size, '\0');
    image = describeRgb();
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr) == 0)
        throw std::runtime_error(std::string("PNG-Kodierer: ") + image.message);
    bytes.resize(size);
    return bytes;
}

}  // namespace seite
