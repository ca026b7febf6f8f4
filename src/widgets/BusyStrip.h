#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;

namespace tvx {

// A strip over the bottom edge of a widget while it waits for its server:
// what it waits for, the seconds waited, and "Batal". It shows only once
// the wait has lasted a moment, so quick statements do not flicker, and it
// follows its parent's size.
class BusyStrip : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 400;

    // text: what is waited for ("Menunggu server X"); the seconds follow.
    BusyStrip(const QString& text, QWidget* parent);

    void setText(const QString& text) { m_text = text; }
    // Starts counting and shows the strip after kShowAfterMs.
    void start();
    void stop();
    QString text() const;
    QPushButton* cancelButton() const { return m_cancel; }
    // The object is part of a busy strip (its clicks are never held back).
    static bool IsPartOfStrip(const QObject* object);

signals:
    void cancelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void place();

    QString m_text;
    QLabel* m_label;
    QPushButton* m_cancel;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
};

} // namespace tvx
