#pragma once
// A global object built and destroyed by the program's ordered static set-up
// instead of by the C++ runtime, whose order of construction across files is
// unspecified. The holder itself is constant-initialised (plain storage), so
// it exists before any code runs; the object in it exists from Build to
// Destroy.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace kernel {

template <class T>
class tStaticObject {
 public:
  constexpr tStaticObject() = default;
  // Whatever is still built when the process ends is left as it stands: the
  // set-up's own tear-down decides what ends and when.
  ~tStaticObject() = default;
  tStaticObject(const tStaticObject&) = delete;
  tStaticObject& operator=(const tStaticObject&) = delete;

  template <class... Args>
  T& Build(Args&&... args) {
    if (built_) Destroy();
    T* object = nullptr;
    // Aggregates are built with braces: not every compiler of ours builds
    // them from parentheses.
    if constexpr (std::is_aggregate_v<T>) {
      object = ::new (static_cast<void*>(storage_)) T{std::forward<Args>(args)...};
    } else {
      object = ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    built_ = true;
    return *object;
  }
  void Destroy() {
    if (!built_) return;
    built_ = false;
    Get()->~T();
  }
  bool Built() const { return built_; }

  T* Get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* Get() const { return std::launder(reinterpret_cast<const T*>(storage_)); }
  T* operator->() { return Get(); }
  T& operator*() { return *Get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)] = {};
  bool built_ = false;
};

}  // namespace kernel
