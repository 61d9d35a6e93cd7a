// One mapping holding the images of a capture batch, whose pages are touched while the batch
// waits for the server, so that scaling into it costs no page faults.
#pragma once

#include <QImage>

#include <cstddef>
#include <memory>

namespace vantrel::x11 {

// First touching fresh memory is most of what a new image costs; a batch spends most of its time
// waiting for the server, so it touches the block's pages then. Each image takes a part of its
// own, never given out again; the mapping goes with the last image. Images may outlive the block
// object and go on any thread.
class X11ImageBlock final {
public:
    // Room for this many bytes of 32-bit images; nothing is mapped for a block too small to gain
    // from it (its images are allocated on their own).
    explicit X11ImageBlock(std::size_t bytes);
    X11ImageBlock(const X11ImageBlock &) = delete;
    X11ImageBlock &operator=(const X11ImageBlock &) = delete;

    // Bytes one image of this size takes of a block.
    static std::size_t bytesFor(int width, int height);
    // An uninitialised image in the next free part of the block, or allocated on its own when the
    // block has no room left (or none at all).
    QImage take(int width, int height, QImage::Format format);
    // Bytes still free in the block.
    std::size_t available() const { return m_size - m_used; }
    // Touches the next pages of the free part, about this many bytes of them; false once every
    // page is touched. Writes nothing an image holds.
    bool touchAhead(std::size_t bytes);

private:
    struct Mapping;
    std::shared_ptr<Mapping> m_mapping;
    unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    std::size_t m_touched = 0; // pages before this offset are touched
};

} // namespace vantrel::x11
