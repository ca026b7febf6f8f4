/*
 * Builds the login form's widgets and layouts; the constructor calls this before connecting any
 * signal. On the left is a navy product panel of fixed width, holding the logo, product name,
 * version and notice. On the right is the login panel, with the connection list, the user and
 * password fields and a row of buttons. The server and port fields are created read-only and
 * hidden, so only code fills them, and the Setting button also starts hidden.
 */
#include "Tfr_LoginBPR.h"

#include "ScreenKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// The login form's controls and layout: the product panel on the left, the
// connection, user and password on the right.
namespace tvx {
namespace {

// The program's mark when no "logoRWNLS.png" lies beside the program.
QPixmap drawnLogo(int side)
{
    // The transparent fill leaves only the ring and the text visible over the navy panel.
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 40));
    p.setPen(QPen(Qt::white, 3));
    // The 3 px inset keeps the 3 px pen inside the pixmap. With side 96, the circle is 90 px
    // across.
    p.drawEllipse(QRectF(3, 3, side - 6, side - 6));
    QFont f;
    f.setBold(true);
    // Text height is 36 % of the side with integer division: 96 × 36 / 100 gives 34 px.
    f.setPixelSize(side * 36 / 100);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("TVX"));
    return pixmap;
}

QLineEdit* edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

void Tfr_LoginBPR::BuildLayout()
{
    // Left: the product panel.
    auto* brand = new QWidget(this);
    brand->setObjectName(QStringLiteral("PanelBrand"));
    brand->setAutoFillBackground(true);
    // Setting the palette's Window colour together with autoFillBackground is what paints the
    // panel navy; the text colour is white.
    QPalette navy = brand->palette();
    navy.setColor(QPalette::Window, QColor(0x1b, 0x4f, 0x72));
    navy.setColor(QPalette::WindowText, Qt::white);
    brand->setPalette(navy);
    brand->setFixedWidth(210);
    ProgramIcon = new QLabel(brand);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // The drawn mark stays unless FormCreate finds a logo file and replaces it.
    ProgramIcon->setPixmap(drawnLogo(96));
    ProductName = new QLabel(QStringLiteral("TVX Support"), brand);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setAlignment(Qt::AlignCenter);
    QFont big = ProductName->font();
    big.setPointSize(16);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(brand);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setAlignment(Qt::AlignCenter);
    Notice = new QLabel(brand);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setAlignment(Qt::AlignCenter);
    Notice->setWordWrap(true);
    QFont small = Notice->font();
    // The notice is one point smaller but never below 7. Example: 9 gives 8. A font sized in
    // pixels reports -1 points, which becomes 7.
    small.setPointSize(std::max(7, small.pointSize() - 1));
    Notice->setFont(small);
    auto* brandLayout = new QVBoxLayout(brand);
    brandLayout->setContentsMargins(12, 18, 12, 12);
    brandLayout->addWidget(ProgramIcon);
    brandLayout->addSpacing(6);
    brandLayout->addWidget(ProductName);
    brandLayout->addWidget(Version);
    brandLayout->addStretch(1);
    brandLayout->addWidget(Notice);

    // Right: the login panel.
    PanelLogin = new QWidget(this);
    PanelLogin->setObjectName(QStringLiteral("PanelLogin"));
    auto* heading = new QLabel(QStringLiteral("Login"), PanelLogin);
    QFont headingFont = heading->font();
    headingFont.setPointSize(14);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    cb_db = new QComboBox(PanelLogin);
    cb_db->setObjectName(QStringLiteral("cb_db"));
    cb_db->setEditable(false);
    log_user = edit(PanelLogin, QStringLiteral("log_user"));
    log_password = edit(PanelLogin, QStringLiteral("log_password"));
    log_password->setEchoMode(QLineEdit::Password);
    log_password->setToolTip(QStringLiteral("Password Case Sensitif"));
    log_server = edit(PanelLogin, QStringLiteral("log_server"));
    log_port = edit(PanelLogin, QStringLiteral("log_port"));
    // The hidden fields still hold the section's host and port, which the OK-button check reads.
    for (QLineEdit* hidden : {log_server, log_port}) {
        hidden->setReadOnly(true);
        hidden->hide();
    }
    // The casts give the initializer list a single element type.
    for (QWidget* w :
         {static_cast<QWidget*>(cb_db), static_cast<QWidget*>(log_user), static_cast<QWidget*>(log_password)})
        w->setMinimumWidth(250);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("Koneksi"), cb_db);
    form->addRow(QStringLiteral("User ID"), log_user);
    form->addRow(QStringLiteral("Password"), log_password);

    bt_ok = MakeButton(QStringLiteral("bt_ok"), QStringLiteral("Login"), QStringLiteral("Login"), PanelLogin);
    bt_cancel = MakeButton(QStringLiteral("bt_cancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), PanelLogin);
    bt_config =
        MakeButton(QStringLiteral("bt_config"), QStringLiteral("Setting"), QStringLiteral("Setting"), PanelLogin);
    // The Setting button is shown only by Ctrl+F6 in FormKeyPress.
    bt_config->hide();
    bt_cek_update = MakeButton(QStringLiteral("bt_cek_update"), QStringLiteral("Check Update"),
                               QStringLiteral("Check Update"), PanelLogin);
    for (QPushButton* b : {bt_ok, bt_cancel, bt_config, bt_cek_update})
        b->setMinimumWidth(92);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bt_config);
    buttons->addWidget(bt_cek_update);
    buttons->addStretch(1);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);

    auto* loginLayout = new QVBoxLayout(PanelLogin);
    loginLayout->setContentsMargins(24, 20, 24, 16);
    loginLayout->addWidget(heading);
    loginLayout->addSpacing(8);
    loginLayout->addLayout(form);
    loginLayout->addStretch(1);
    loginLayout->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(brand);
    // The brand panel keeps its 210 px, and stretch 1 gives every extra width to the login panel.
    layout->addWidget(PanelLogin, 1);
}

} // namespace tvx
