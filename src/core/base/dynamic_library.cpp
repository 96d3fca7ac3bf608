/*
 * Owns one dlopen handle and closes it on Unload, on destruction or when moved over. A move
 * empties the source, so only one object ever closes a given handle.
 */
#include "core/base/dynamic_library.h"

#include <dlfcn.h>

#include <utility>

#include "core/base/error.h"

namespace pexaro {

const char* const kSharedLibrarySuffix = ".so";

TDynamicLibrary::TDynamicLibrary(const std::string& path) {
    // A path without a slash would be searched in the system's directories.
    std::string target = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves every undefined symbol at load, so a missing dependency fails here with
    // the loader's reason rather than at a later call.
    handle_ = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        throw EPexaro("Impossible de charger la bibliothèque \"" + path + "\" : " + (why ? why : "raison inconnue") +
                      ".");
    }
}

TDynamicLibrary::~TDynamicLibrary() { Unload(); }

TDynamicLibrary::TDynamicLibrary(TDynamicLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

TDynamicLibrary& TDynamicLibrary::operator=(TDynamicLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

void* TDynamicLibrary::Symbol(const std::string& name) const {
    return handle_ ? ::dlsym(handle_, name.c_str()) : nullptr;
}

void TDynamicLibrary::Unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace pexaro
