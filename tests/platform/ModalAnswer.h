#pragma once
// Answers the next modal message box from inside its own event loop and records what it
// showed, the way a user would see and close it.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>

struct SeenBox {
    bool seen = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
};

// Polls for the modal box every few milliseconds (it appears only once exec() runs), records
// it in seen and presses answer, or closes the box with Escape when answer is NoButton. Keep
// the returned timer alive until the box has been shown.
[[nodiscard]] inline std::unique_ptr<QTimer> answerNextBox(SeenBox& seen,
                                                           QMessageBox::StandardButton answer) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* const t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        t->stop();
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen.buttons.append(box->standardButton(b));
        if (answer == QMessageBox::NoButton)
            box->reject();
        else
            box->button(answer)->click();
    });
    timer->start();
    return timer;
}
