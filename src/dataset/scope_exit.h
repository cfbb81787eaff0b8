// Runs a function when the scope is left, whether normally or by an error: how the dataset and
// the list document undo what they changed for the duration of one operation or handler.
#pragma once

#include <utility>

namespace dataset {

template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};

}  // namespace dataset
