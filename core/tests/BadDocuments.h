// Stored documents a user or another program could leave behind, for the stores' fallback tests.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace vantrel::test {

struct BadDocument {
    std::string name;
    QByteArray bytes;
};

// Generic damage, plus variants of `valid` (a readable document of the store under test):
// truncated, with trailing garbage, padded past the size limit, with an invalid UTF-8 or an
// unpaired-surrogate member name.
inline std::vector<BadDocument> badDocuments(const QByteArray &valid)
{
    // clang-format off
    std::vector<BadDocument> docs = {
        {"empty", ""},
        {"whitespace", " \n\t "},
        {"null", "null"},
        {"array", "[]"},
        {"string", "\"opacity\""},
        {"number", "1"},
        {"binary garbage", QByteArray("\x00\xff\xfe{\x01\"", 6)},
        {"deeply nested arrays", QByteArray(200000, '[') + QByteArray(200000, ']')},
        {"deeply nested objects", [] {
             QByteArray s;
             for (int i = 0; i < 5000; ++i)
                 s += "{\"a\":";
             s += "1";
             s += QByteArray(5000, '}');
             return s;
         }()},
        {"NaN literal", "{\"opacity\":NaN}"},
        {"number out of double range", "{\"opacity\":1e400}"},
    };
    // clang-format on
    const QByteArray body = valid.left(valid.size() - 1); // without the closing brace
    for (qsizetype cut : {qsizetype(1), valid.size() / 2, valid.size() - 1})
        docs.push_back({"truncated at " + std::to_string(cut), valid.left(cut)});
    docs.push_back({"trailing garbage", valid + "x"});
    docs.push_back({"two documents", valid + valid});
    docs.push_back({"invalid UTF-8 member name", body + ",\"\xc3\x28\":1}"});
    docs.push_back({"overlong UTF-8", body + ",\"\xc0\xaf\":1}"});
    docs.push_back({"unpaired surrogate member name", body + ",\"\\udc00\":1}"});
    docs.push_back({"10 MB value", body + ",\"padding\":\"" + QByteArray(10 << 20, 'x') + "\"}"});
    return docs;
}

} // namespace vantrel::test
