// The one place where the grids catch what a dataset operation raised on behalf of the user:
// a silent abort ends quietly, any other error goes to the grid's error handler. Every entry
// from the event loop into the dataset goes through here, so no exception crosses the loop.
#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

#include "dataset/database_error.h"
#include "grids/grid_types.h"

namespace grids {

// Runs action; answers whether it completed.
template <typename Action>
bool runGuarded(const ErrorHandler& onError, Action&& action) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const dataset::SilentAbort&) {
        return false;
    } catch (const std::exception& error) {
        if (onError) {
            try {
                onError(error);
            } catch (...) {
                // An error display that fails itself has nowhere left to report to.
            }
        }
        return false;
    } catch (...) {
        if (onError) {
            try {
                onError(std::runtime_error("Unknown error"));
            } catch (...) {
            }
        }
        return false;
    }
}

}  // namespace grids
