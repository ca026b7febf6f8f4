/*
 * Builds the hidden add-or-correct box that a master-data screen appends under its grid.
 */
#include "MasterDataEditing.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvx {

QGroupBox* AddEditBox(QWidget* content, QFormLayout* form, QPushButton* save, QPushButton* cancel)
{
    auto* group = new QGroupBox(QStringLiteral("Tambah / Koreksi Data"), content);
    group->setObjectName(QStringLiteral("cxGroupEdit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(group);
    box->addLayout(form);
    box->addLayout(buttons);
    // The content's layout must be a QVBoxLayout, because the cast is not checked. The box goes
    // after the widgets already in it.
    static_cast<QVBoxLayout*>(content->layout())->addWidget(group);
    group->hide();
    return group;
}

} // namespace tvx
