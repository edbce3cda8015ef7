/*
 * Reads the old environment variable or working directory in the constructor, before any change,
 * and writes that copy back in the destructor.
 */
#include "support/environment.h"

#include <stdlib.h>

#include <filesystem>

namespace support {

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string_view> value)
    : name_(std::move(name)) {
    // Copied now, since setenv may overwrite the text getenv points to; an unset variable leaves
    // saved_ empty, so the destructor removes it.
    if (const char* old = ::getenv(name_.c_str())) saved_ = old;
    set(value);
}

ScopedEnv::~ScopedEnv() { set(saved_); }

void ScopedEnv::set(std::optional<std::string_view> value) const {
    if (value)
        ::setenv(name_.c_str(), std::string(*value).c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedCwd::ScopedCwd() : saved_(std::filesystem::current_path().string()) {}

ScopedCwd::ScopedCwd(const std::string& dir) : ScopedCwd() { std::filesystem::current_path(dir); }

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
}

}  // namespace support
