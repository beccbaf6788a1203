// The one place that knows where the coroutine library lives: <coroutine> in C++20 toolchains,
// <experimental/coroutine> in emscripten's libc++.
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace tl::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tl::coro
#else
#include <experimental/coroutine>
namespace tl::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tl::coro
#endif
