// The one place that includes the coroutine header: libc++ 13 still ships it
// as <experimental/coroutine>, so every other file goes through here.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace bb::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace bb::co
#else
#include <experimental/coroutine>
namespace bb::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace bb::co
#endif
