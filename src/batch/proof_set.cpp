#include "batch/proof_set.h"

#include <algorithm>
#include <cctype>

#include "platform/host.h"

namespace batch {

bool ProofSet::open(const std::string& folder, std::string& error) {
    folder_ = folder;
    if (!platform::make_folder(folder, error)) {
        error = folder + ": " + error;
        return false;
    }
    pool_ = std::make_unique<pdf::ProofPool>();
    return true;
}

void ProofSet::add(const std::string& name, const pdf::SheetGrid& grid, pdf::SideCells side) {
    names_.push_back(name);
    files_.push_back(std::make_unique<platform::OutputFile>());
    platform::OutputFile* file = files_.back().get();
    const std::string path = platform::host_path_in(folder_, name);
    auto note = [this, path](const std::string& why) {
        std::lock_guard lock(mutex_);
        if (error_.empty()) error_ = path + ": " + why;
        failed_ = true;
    };
    // Opened on the worker too: making the temporary file is part of the
    // picture's cost.
    auto sink = [file, path](const std::uint8_t* data, std::size_t size) {
        if (!file->is_open() && !file->open(path)) return false;
        return file->write(data, size);
    };
    // Finished by the worker too: the sync to the disk of one picture waits
    // beside the others' rather than after them.
    pool_->add(grid, std::move(side), std::move(sink),
               [file, note](bool ok, const std::string& why) {
                   if (!ok || !file->finish()) note(file->error().empty() ? why : file->error());
               });
}

bool ProofSet::finish(std::string& error) {
    if (pool_) pool_->wait();
    std::lock_guard lock(mutex_);
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    return true;
}

std::vector<platform::OutputFile*> ProofSet::files() const {
    std::vector<platform::OutputFile*> out;
    for (const auto& f : files_) out.push_back(f.get());
    return out;
}

void ProofSet::remove_earlier_pictures() const {
    for (const std::string& name : platform::folder_file_names(folder_))
        if (is_proof_name(name) && std::find(names_.begin(), names_.end(), name) == names_.end())
            (void)platform::remove_host_file(platform::host_path_in(folder_, name));
}

bool is_proof_name(const std::string& name) {
    // NNN-sheetNNN-first.png or NNN-sheetNNN-second.png, the numbers of
    // three digits or more; in signatures NNN-sigNN-sheetNNN-..., the
    // signature's number of two or more.
    std::size_t at = 0;
    auto digits = [&](std::size_t least = 3) {
        const std::size_t from = at;
        while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
        return at - from >= least;
    };
    auto word = [&](std::string_view w) {
        if (name.compare(at, w.size(), w) != 0) return false;
        at += w.size();
        return true;
    };
    if (!digits()) return false;
    if (word("-sig") && !digits(2)) return false;
    return word("-sheet") && digits() && (word("-first.png") || word("-second.png")) &&
           at == name.size();
}

}  // namespace batch
