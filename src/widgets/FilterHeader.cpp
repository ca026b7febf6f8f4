/*
 * A horizontal header with a row of line edits below the titles, one per section, whose text
 * becomes the GridFilterModel's column filters. Typing marks a column pending and restarts a 200
 * ms single-shot timer; its timeout or Return makes applyPending copy each pending edit's text
 * into the model. Changes from the model flow back through columnFilterChanged and modelReset,
 * written with the edit's signals blocked so they are not queued again. updateGeometries reserves
 * the row as a bottom viewport margin, and placeEditors lays the edits over the sections whenever
 * they resize or move or the row is shown or hidden.
 */
#include "FilterHeader.h"

#include "GridFilterModel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

namespace tvx {
namespace {

constexpr int kDebounceMs = 200;

} // namespace

FilterHeader::FilterHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    // Column -1 shows no sort arrow until a title is clicked.
    setSortIndicator(-1, Qt::AscendingOrder);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter | Qt::AlignTop);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &FilterHeader::applyPending);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEditors);
    // A change in the column count builds a new set of edits matching the sections.
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::rebuildEditors);
}

void FilterHeader::setFilterModel(GridFilterModel* model)
{
    m_model = model;
    connect(model, &GridFilterModel::columnFilterChanged, this, [this](int col, const QString& text) {
        // Only an edit whose text differs is rewritten, with its signals blocked, so a filter set
        // from code is not marked pending and sent back.
        if (QLineEdit* e = filterEdit(col); e && e->text() != text) {
            const QSignalBlocker block(e);
            e->setText(text);
        }
    });
    connect(model, &QAbstractItemModel::modelReset, this, &FilterHeader::rebuildEditors);
    rebuildEditors();
}

void FilterHeader::setFilterRowVisible(bool visible)
{
    m_filterRowVisible = visible;
    updateGeometry();
    // updateGeometry makes the layout ask for the new size hint, and updateGeometries sets the
    // margin for the row or removes it.
    updateGeometries();
    placeEditors();
}

QLineEdit* FilterHeader::filterEdit(int col) const
{
    return col >= 0 && col < m_editors.size() ? m_editors[col] : nullptr;
}

QSize FilterHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_filterRowVisible && !m_editors.isEmpty())
        size.setHeight(size.height() + m_editors.first()->sizeHint().height() + 2);
    return size;
}

void FilterHeader::updateGeometries()
{
    if (m_filterRowVisible && !m_editors.isEmpty())
        setViewportMargins(0, 0, 0, m_editors.first()->sizeHint().height() + 2);
    else
        setViewportMargins(0, 0, 0, 0);
    QHeaderView::updateGeometries();
    placeEditors();
}

void FilterHeader::rebuildEditors()
{
    if (!m_editors.isEmpty() && m_editors.size() == count()) {
        // Same columns (a refresh of the rows): keep the edits, their focus
        // and any text still being typed.
        for (int col = 0; col < m_editors.size(); ++col) {
            QLineEdit* e = m_editors[col];
            // A pending column keeps the text still being typed; every other edit is brought back
            // to the model's filter with its signals blocked.
            if (m_model && !m_pending.contains(col) && e->text() != m_model->columnFilter(col)) {
                const QSignalBlocker block(e);
                e->setText(m_model->columnFilter(col));
            }
        }
        return;
    }
    // With a new column count the old edits, their connections and any pending columns are
    // dropped, and one new edit per section takes the model's current filter.
    qDeleteAll(m_editors);
    m_editors.clear();
    m_pending.clear();
    const int n = count();
    for (int col = 0; col < n; ++col) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("filter_%1").arg(col));
        edit->setPlaceholderText(QStringLiteral("\u2315"));
        edit->setClearButtonEnabled(true);
        if (m_model)
            edit->setText(m_model->columnFilter(col));
        // The captured col is this edit's index; the lambda goes away with the edit when the set
        // is rebuilt.
        connect(edit, &QLineEdit::textChanged, this, [this, col] {
            if (!m_pending.contains(col))
                m_pending << col;
            m_debounce.start();
        });
        connect(edit, &QLineEdit::returnPressed, this, &FilterHeader::applyPending);
        if (m_valueList)
            addValueButton(edit, col);
        m_editors << edit;
    }
    updateGeometry();
    updateGeometries();
}

void FilterHeader::placeEditors()
{
    // The base class's height, not this class's taller hint, so the edits start just below the
    // titles.
    const int top = QHeaderView::sizeHint().height();
    for (int col = 0; col < m_editors.size(); ++col) {
        QLineEdit* e = m_editors[col];
        if (!m_filterRowVisible || isSectionHidden(col)) {
            e->hide();
            continue;
        }
        const int height = e->sizeHint().height();
        // sectionViewportPosition follows horizontal scrolling and moved sections; each edit sits
        // one pixel inside its section on each side.
        e->setGeometry(sectionViewportPosition(col) + 1, top + 1, sectionSize(col) - 2, height);
        e->show();
    }
}

void FilterHeader::applyPending()
{
    m_debounce.stop();
    if (!m_model)
        return;
    // The list is taken and cleared before any filter is set, so a handler reached from
    // setColumnFilter finds no pending columns.
    const QList<int> cols = m_pending;
    m_pending.clear();
    for (int col : cols) {
        if (QLineEdit* e = filterEdit(col))
            m_model->setColumnFilter(col, e->text());
    }
}

void FilterHeader::setValueList(ValueList list)
{
    const bool had = bool(m_valueList);
    m_valueList = std::move(list);
    // Buttons are added only when a list first appears; a later list replaces the function that
    // the existing buttons call, and an empty list leaves them with no values to offer.
    if (!had && m_valueList) {
        for (int col = 0; col < m_editors.size(); ++col)
            addValueButton(m_editors[col], col);
    }
}

QStringList FilterHeader::filterValues(int col) const { return m_valueList ? m_valueList(col) : QStringList(); }

void FilterHeader::chooseFilterValue(int col, const QString& value)
{
    QLineEdit* e = filterEdit(col);
    if (!e || !m_model)
        return;
    // Dropping col from pending keeps the debounce from applying the edit again; picking "North"
    // sets "=North" and applies it at once.
    m_pending.removeAll(col);
    {
        const QSignalBlocker block(e);
        e->setText(QStringLiteral("=") + value);
    }
    m_model->setColumnFilter(col, e->text());
}

void FilterHeader::addValueButton(QLineEdit* edit, int col)
{
    QAction* open = edit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("values_%1").arg(col));
    connect(open, &QAction::triggered, this, [this, col] { showValues(col); });
}

void FilterHeader::showValues(int col)
{
    QLineEdit* e = filterEdit(col);
    if (!e)
        return;
    QMenu menu(this);
    for (const QString& value : filterValues(col))
        menu.addAction(value);
    // An empty value list opens no menu.
    if (menu.isEmpty())
        return;
    // The menu opens just below the edit; closing it without a choice leaves the filter unchanged.
    if (QAction* chosen = menu.exec(e->mapToGlobal(QPoint(0, e->height()))))
        chooseFilterValue(col, chosen->text());
}

} // namespace tvx
