#include "SaveWindowJpeg.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tvx {

// The image is the window as it renders itself (QWidget::grab), which also
// works for a window partly covered or off screen.
bool SaveWindowJpeg(QWidget* window, const QString& path)
{
    if (!window)
        return false;
    const QImage image = window->grab().toImage();
    if (image.isNull())
        return false;
    return image.save(path, "JPG", 70);
}

} // namespace tvx
