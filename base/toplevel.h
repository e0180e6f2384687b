#pragma once

#include "base/dberror.h" // and UserError

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

// The application's one top-level error handler. A handler that raises a UserError (a
// DbError among them) stops there; the error's own text reaches the sink, which the
// shell shows in a message box.
using ErrorSink = std::function<void(const QString &text)>;
void SetTopLevelErrorSink(ErrorSink sink);
void ReportTopLevelError(const QString &text);

// Wraps a slot so that a UserError raised inside it ends the slot and reaches the
// top-level handler instead of unwinding through Qt's own frames.
template<typename F>
auto Guarded(F f)
{
    return [f = std::move(f)](auto &&...args) {
        try {
            // Signals may carry arguments the slot does not want (clicked(bool)).
            if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        } catch (const UserError &e) {
            ReportTopLevelError(e.text());
        }
    };
}

// Guarded member slot: connect(button, &QToolButton::clicked, this, Guarded(this, &Page::Save)).
template<typename Obj, typename R>
auto Guarded(Obj *object, R (Obj::*method)())
{
    return Guarded([object, method](auto &&...) { (object->*method)(); });
}
