#pragma once
// State a test changes for a while and must put back: environment
// variables and the working directory.
#include <optional>
#include <string>
#include <string_view>

namespace support {

// Sets (or, with no value, removes) an environment variable until the
// object goes, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string_view> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Gives the variable a new value (or removes it) while in force.
    void set(std::optional<std::string_view> value) const;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// Puts the working directory back when the object goes; the second form
// also changes it now.
class ScopedCwd {
public:
    ScopedCwd();
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::string saved_;
};

}  // namespace support
