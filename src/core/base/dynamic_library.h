#pragma once

#include <string>

namespace pexaro {

// Platform suffix of plug-ins and simulation libraries, chosen here only.
extern const char* const kSharedLibrarySuffix;

// A loaded shared library, unloaded when the object goes.
class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    // Throws EPexaro with the loader's reason when the library cannot be loaded.
    explicit TDynamicLibrary(const std::string& path);
    ~TDynamicLibrary();
    TDynamicLibrary(TDynamicLibrary&& other) noexcept;
    TDynamicLibrary& operator=(TDynamicLibrary&& other) noexcept;
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    // nullptr when the library has no such export.
    void* Symbol(const std::string& name) const;
    template <class F>
    F Function(const std::string& name) const {
        return reinterpret_cast<F>(Symbol(name));
    }
    void Unload();

private:
    void* handle_ = nullptr;
};

}  // namespace pexaro
