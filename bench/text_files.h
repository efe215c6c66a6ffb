#pragma once

// What the benchmarks that read files share: ordinary text to load and a
// file that is removed again.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace bench {

// Ordinary prose of `size` characters: words of 1 to 12 letters, Latin and
// Windows-1251 Cyrillic, with `lineEnd` after lines of 60 to 140 characters
// (100 on average), or no line break at all when `lineEnd` is empty.
inline std::string ordinaryText(std::size_t size, std::string_view lineEnd, unsigned randomStart = 1251)
{
    std::mt19937 random(randomStart);
    std::string text;
    text.reserve(size + 16);
    std::size_t lineLength = 0;
    std::size_t lineTarget = 100;
    while (text.size() < size) {
        const std::size_t wordLength = 1 + random() % 12;
        const bool cyrillic = random() % 2;
        for (std::size_t i = 0; i < wordLength; ++i)
            text += static_cast<char>(cyrillic ? 0xE0 + random() % 32 : 'a' + random() % 26);
        lineLength += wordLength;
        if (!lineEnd.empty() && lineLength >= lineTarget) {
            text += lineEnd;
            lineLength = 0;
            lineTarget = 60 + random() % 81;
        } else {
            text += ' ';
            ++lineLength;
        }
    }
    text.resize(size);
    return text;
}

// A file of the benchmark in $TMPDIR (or /tmp; on Windows the user's temporary
// folder), removed again when it ends.
class TextFile {
public:
    TextFile(const std::string& name, const std::string& content)
    {
#ifdef _WIN32
        path_ = std::filesystem::temp_directory_path() / name;
#else
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / name;
#endif
        std::ofstream(path_, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    ~TextFile()
    {
        std::filesystem::remove(path_);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    const std::filesystem::path& path() const
    {
        return path_;
    }

private:
    std::filesystem::path path_;
};

} // namespace bench
