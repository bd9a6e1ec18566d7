#pragma once
// The one way into the program's event handlers.
//
// Qt's frames are not exception-safe, so no exception may unwind through a signal, an event
// handler or a nested event loop. Every handler of the program is entered through
// CallHandler: whatever escapes the handler is shown the way the platform's default handler
// shows it (the message with "." appended, the application's title, a stop icon), the handler
// ends there, and the program runs on.
#include <exception>
#include <utility>

// Shows e in the platform's exception box. Never throws.
void ShowHandlerException(const std::exception& e) noexcept;
// Shows that something that is no std::exception escaped a handler. Never throws.
void ShowUnknownHandlerException() noexcept;

template <class Handler> void CallHandler(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        // The platform's Exception, and so EConvertError, EFOpenError and EInvalidGraphic,
        // derive from std::exception and keep their Shift-JIS message; the box decodes it.
        ShowHandlerException(e);
    } catch (...) {
        ShowUnknownHandlerException();
    }
}
