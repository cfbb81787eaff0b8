// Runs a function when the scope is left, whether normally or by an error: the list document's
// way of restoring what a handler changed for its own duration.
#pragma once

#include <utility>

namespace editor {

template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};

}  // namespace editor
