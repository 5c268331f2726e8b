/*
 * Creates a uniquely named directory under the system's temporary path and deletes it with its
 * contents on destruction, so anything that keeps files there should be destroyed first.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Ostrel::Platform::Bench {

// A scratch folder for one benchmark, removed afterwards.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, hence the writable buffer.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        path = pattern;
    }
    ~BenchFolder()
    {
        // With an error code, a failed removal is ignored instead of throwing from the destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

} // namespace Ostrel::Platform::Bench
