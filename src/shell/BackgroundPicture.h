#pragma once

#include <QWidget>

namespace tvx {

// The picture behind the tabs while no screen is open: the program's name
// and purpose on the bank's colours, drawn to fit any window size.
class BackgroundPicture : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tvx
