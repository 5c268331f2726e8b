#pragma once

#include "platform/core/Log.h"

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Ostrel::Platform {

template <class Where>
std::string DescribeWhere(Where&& where)
{
    if constexpr (std::is_invocable_v<Where>) {
        return std::string(where());
    } else {
        return std::string(where);
    }
}

// Every place where the engine calls game code (a component hook, a trigger notification, a tween
// callback, a routine step, a deferred item) goes through here: a failure is logged as one line
// naming what failed, where and in which hook, and the engine goes on with the next callback.
// Returns false when the callback threw.
// `where` is a string or a callable returning one; a callable is only asked after a failure, so
// the happy path builds no text.
template <class Where, class F>
bool GuardedCall(std::string_view hook, Where&& where, F&& callback)
{
    try {
        std::forward<F>(callback)();
        return true;
    } catch (const std::exception& error) {
        Log::Error(std::string(hook) + " failed on " + DescribeWhere(where) + ": " + error.what());
    } catch (...) {
        Log::Error(std::string(hook) + " failed on " + DescribeWhere(where) + ": unknown exception");
    }
    return false;
}

} // namespace Ostrel::Platform
