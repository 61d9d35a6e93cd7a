// One mapping holding the images of a capture batch, whose pages are touched while the batch
// waits for the server, so that scaling into it costs no page faults.
#include "platform/x11/X11ImageBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace vantrel::x11 {

namespace {

// Below this a block maps nothing: an image allocated on its own costs the same.
constexpr std::size_t smallestMapped = std::size_t(256) << 10;
// Each image starts on a cache line.
constexpr std::size_t alignment = 64;

std::size_t pageSize()
{
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? std::size_t(size) : 4096;
}

} // namespace

struct X11ImageBlock::Mapping {
    void *address = nullptr;
    std::size_t size = 0;

    ~Mapping()
    {
        if (address)
            munmap(address, size);
    }
};

X11ImageBlock::X11ImageBlock(std::size_t bytes)
{
    if (bytes < smallestMapped)
        return;
    void *address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return;
    m_mapping = std::make_shared<Mapping>();
    m_mapping->address = address;
    m_mapping->size = bytes;
    m_data = static_cast<unsigned char *>(address);
    m_size = bytes;
}

std::size_t X11ImageBlock::bytesFor(int width, int height)
{
    const std::size_t bytes = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4;
    return (bytes + alignment - 1) / alignment * alignment;
}

QImage X11ImageBlock::take(int width, int height, QImage::Format format)
{
    const std::size_t bytes = bytesFor(width, height);
    if (width <= 0 || height <= 0 || bytes > available())
        return QImage(width, height, format);
    unsigned char *data = m_data + m_used;
    m_used += bytes;
    // Each image keeps the mapping alive; the last one to go unmaps it.
    auto *keeper = new std::shared_ptr<Mapping>(m_mapping);
    return QImage(
        data, width, height, qsizetype(width) * 4, format,
        [](void *kept) { delete static_cast<std::shared_ptr<Mapping> *>(kept); }, keeper);
}

bool X11ImageBlock::touchAhead(std::size_t bytes)
{
    const std::size_t page = pageSize();
    // Only offsets past the images given out: the page an image ends in is touched already.
    std::size_t offset = (std::max(m_touched, m_used) + page - 1) / page * page;
    const std::size_t end = std::min(m_size, offset + bytes);
    for (; offset < end; offset += page)
        *static_cast<volatile unsigned char *>(m_data + offset) = 0;
    m_touched = std::max(m_touched, offset);
    return m_touched < m_size;
}

} // namespace vantrel::x11
