// The guard every handler of the editor window runs in. A failure ends the handler and shows
// the error display; a silent abort ends it without a word; the program goes on either way, and
// no exception ever reaches Qt's event loop.
#pragma once

#include "dataset/database_error.h"
#include "editor/error_display.h"

#include <exception>
#include <string_view>
#include <utility>

namespace editor {

// The message for a failure that carries none (not a std::exception).
inline constexpr std::string_view kUnexpectedFailure = "Unexpected failure";

// Runs the handler; returns true when it ran to its end.
template <class Handler>
bool runGuarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const dataset::SilentAbort&) {
    } catch (const std::exception& e) {
        showErrorDisplay(e.what());
    } catch (...) {
        showErrorDisplay(kUnexpectedFailure);
    }
    return false;
}

namespace detail {
template <class Slot, class R, class C, class... Args>
auto guardedSlot(Slot slot, R (C::*)(Args...) const) {
    return [slot = std::move(slot)](Args... args) { runGuarded([&] { slot(std::forward<Args>(args)...); }); };
}
template <class Slot, class R, class C, class... Args>
auto guardedSlot(Slot slot, R (C::*)(Args...)) {
    return [slot = std::move(slot)](Args... args) mutable {
        runGuarded([&] { slot(std::forward<Args>(args)...); });
    };
}
}  // namespace detail

// Wraps a lambda so that it runs guarded, for connecting to Qt signals. The wrapper takes the
// same parameters as the lambda, so Qt matches it to the signal as it would the lambda itself.
template <class Slot>
auto guarded(Slot slot) {
    return detail::guardedSlot(std::move(slot), &Slot::operator());
}

}  // namespace editor
