/*
 * Draws into plain 0x00RRGGBB pixel vectors, using the same operations the canvas uses on screen.
 * A surface holds an image plus the pen and brush colours selected into it, and drawRectangle
 * fills with those colours. invalidateWithoutErase adds to a pending rectangle on the dialog's
 * client area. paintWindowFromSurface then copies just that region from the surface and clears the
 * pending flag, in the platform's invalidate-then-paint order.
 */
#include "platform/memory/memory_surface.h"

#include <algorithm>

// The pen and brush are kept as packed colours copied at selection, so deleting a brush afterwards
// does not change what the surface draws.
struct CanvasSurface {
    PixelImage image;
    std::uint32_t pen = 0;
    std::uint32_t brush = 0;
};

struct CanvasBrush {
    std::uint32_t colour;
};

namespace {

// Disjoint rectangles give an inverted result, which isEmpty treats as empty.
Rect intersect(Rect a, Rect b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool isEmpty(Rect r) { return r.left >= r.right || r.top >= r.bottom; }

// Returns the bounding box, which can cover pixels neither rectangle did: {0,0,2,2} and {5,5,6,6}
// give {0,0,6,6}.
Rect unite(Rect a, Rect b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void fill(PixelImage& image, Rect rect, std::uint32_t colour) {
    // Clipping to the image keeps every row offset and column inside pixels.
    rect = intersect(rect, Rect{0, 0, image.width, image.height});
    if (isEmpty(rect)) return;
    for (int y = rect.top; y < rect.bottom; ++y) {
        auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        std::fill(row + rect.left, row + rect.right, colour);
    }
}

}  // namespace

// Example: {212,208,200} packs to 0x00D4D0C8.
std::uint32_t packRgb(Rgb colour) {
    return (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
}

std::uint32_t pixelAt(const PixelImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

const PixelImage& surfacePixels(const CanvasSurface* surface) { return surface->image; }

CanvasSurface* createCanvasSurface(DialogWindow*, int width, int height) {
    auto* surface = new CanvasSurface{};
    // Starts all zero (black) until something is drawn.
    surface->image = PixelImage{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    return surface;
}

Rgb buttonFaceColour() { return kClassicButtonFace; }

CanvasBrush* createSolidBrush(Rgb colour) { return new CanvasBrush{packRgb(colour)}; }

void selectBrush(CanvasSurface* surface, CanvasBrush* brush) { surface->brush = brush->colour; }

void selectOutlinePen(CanvasSurface* surface, Rgb colour) { surface->pen = packRgb(colour); }

// As GDI's Rectangle with a 1-pixel pen: the ring just inside the rectangle in the pen's colour,
// the rest in the brush's; the right and bottom edges are outside.
void drawRectangle(CanvasSurface* surface, Rect rect) {
    PixelImage& image = surface->image;
    fill(image, rect, surface->pen);
    // Example: {0,0,4,3} gets pen in columns 0-3 and rows 0-2, then brush in the inner {1,1,3,2};
    // a rectangle 2 pixels wide has no inner part and is all pen.
    fill(image, Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, surface->brush);
}

void invalidateWithoutErase(DialogWindow* window, Rect rect) {
    MemoryClientArea& client = clientAreaOf(window);
    rect = intersect(rect, Rect{0, 0, client.image.width, client.image.height});
    if (isEmpty(rect)) return;
    // A stale rectangle from an earlier paint is replaced, not merged.
    client.invalid = client.needsPaint ? unite(client.invalid, rect) : rect;
    client.needsPaint = true;
}

void paintWindowFromSurface(DialogWindow* window, CanvasSurface* surface, Rect surfaceBounds) {
    MemoryClientArea& client = clientAreaOf(window);
    if (!client.needsPaint) return;
    // Client coordinates index the surface directly; invalid pixels outside surfaceBounds keep
    // their client colour.
    const Rect copy = intersect(client.invalid, surfaceBounds);
    for (int y = copy.top; y < copy.bottom && !isEmpty(copy); ++y) {
        for (int x = copy.left; x < copy.right; ++x) {
            client.image.pixels[std::size_t(y) * client.image.width + x] = pixelAt(surface->image, x, y);
        }
    }
    // Cleared even when nothing was copied, so the whole pending region counts as painted.
    client.needsPaint = false;
}

void deleteCanvasSurface(CanvasSurface* surface) { delete surface; }

void deleteBrush(CanvasBrush* brush) { delete brush; }

MemoryClientArea makeClientArea(int width, int height, Rgb background) {
    MemoryClientArea client;
    client.image =
        PixelImage{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, packRgb(background))};
    return client;
}
