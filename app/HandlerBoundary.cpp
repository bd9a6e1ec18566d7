#include "HandlerBoundary.h"

#include "desktop/Application.h"
#include "platform/SysUtils.h"

#include <QtGlobal>

void ShowHandlerException(const std::exception& e) noexcept {
    try {
        Application->ShowException(e);
    } catch (const std::exception& failure) {
        // The box itself could not be shown (out of memory); the console is all that is left.
        qWarning("%s (while reporting: %s)", failure.what(), e.what());
    } catch (...) {
        qWarning("could not report: %s", e.what());
    }
}

void ShowUnknownHandlerException() noexcept {
    try {
        ShowHandlerException(Exception("Unknown exception"));
    } catch (...) {
        // Building the exception failed for want of memory; ShowHandlerException never throws.
    }
}
