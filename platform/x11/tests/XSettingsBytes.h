// XSETTINGS bytes as a desktop's settings manager publishes them, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

// Builds _XSETTINGS_SETTINGS bytes in either byte order.
class SettingsBytes final {
public:
    // The count is written as given and not checked against the settings added later, which lets a
    // test announce 1000 and supply one.
    explicit SettingsBytes(bool bigEndian, std::uint32_t count) : m_bigEndian(bigEndian)
    {
        // The byte order mark and three unused bytes; with serial and count the header takes 12
        // bytes.
        m_bytes = {std::uint8_t(bigEndian ? 1 : 0), 0, 0, 0};
        card(7, 4); // serial
        card(count, 4);
    }
    SettingsBytes &integer(const std::string &name, std::uint32_t value)
    {
        header(0, name);
        card(value, 4);
        return *this;
    }
    SettingsBytes &string(const std::string &name, const std::string &value)
    {
        header(1, name);
        card(std::uint32_t(value.size()), 4);
        text(value);
        return *this;
    }
    // Four 16-bit channels make 8 bytes, so the next setting stays aligned without padding.
    SettingsBytes &colour(const std::string &name)
    {
        header(2, name);
        for (int i = 0; i < 4; ++i)
            card(0xffff, 2);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return m_bytes; }

private:
    void header(std::uint8_t type, const std::string &name)
    {
        m_bytes.push_back(type);
        m_bytes.push_back(0);
        card(std::uint32_t(name.size()), 2);
        text(name);
        card(1, 4); // last-change serial
    }
    // Appends the low size bytes of value: card(7, 4) gives 07 00 00 00 in little endian and 00 00
    // 00 07 in big endian.
    void card(std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (m_bigEndian ? size - 1 - i : i);
            m_bytes.push_back(std::uint8_t(value >> shift));
        }
    }
    // Pads the whole buffer, which pads the text correctly because each text starts at a multiple
    // of 4. "A" gets three zeros, "Greybird" none; the length written before it excludes them.
    void text(const std::string &value)
    {
        m_bytes.insert(m_bytes.end(), value.begin(), value.end());
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }

    bool m_bigEndian;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace vantrel::test
