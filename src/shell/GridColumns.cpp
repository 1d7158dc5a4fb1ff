#include "shell/GridColumns.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <algorithm>
#include <vector>

namespace layout {

namespace {

class ColumnFit : public QObject {
public:
    explicit ColumnFit(QTableView* t) : QObject(t), t_(t) {
        setObjectName(QStringLiteral("hvxColumnFit"));
        QAbstractItemModel* m = t->model();
        auto dirty = [this] { dirty_ = true; };
        connect(m, &QAbstractItemModel::dataChanged, this, dirty);
        connect(m, &QAbstractItemModel::headerDataChanged, this, dirty);
        connect(m, &QAbstractItemModel::rowsInserted, this, dirty);
        connect(m, &QAbstractItemModel::rowsRemoved, this, dirty);
        connect(m, &QAbstractItemModel::columnsInserted, this, dirty);
        connect(m, &QAbstractItemModel::columnsRemoved, this, dirty);
        connect(m, &QAbstractItemModel::modelReset, this, dirty);
        connect(m, &QAbstractItemModel::layoutChanged, this, dirty);
        // A width the program sets (not this fit) is that column's least width from now on.
        connect(t->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
            if (!fitting_) dirty_ = true;
        });
        t->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override {
        // Fitted as the grid paints: once for any number of changes before it.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) dirty_ = true;
        else if (e->type() == QEvent::Paint && dirty_) fit();
        return false;
    }

private:
    void fit() {
        const int avail = t_->viewport()->width();
        if (avail <= 0) return;
        dirty_ = false;
        fitting_ = true;
        QHeaderView* h = t_->horizontalHeader();
        const int n = t_->model() ? t_->model()->columnCount() : 0;
        least_.resize(size_t(n), 0);
        ours_.resize(size_t(n), -1);
        std::vector<int> cols, need;
        int sumLeast = 0, sumNeed = 0;
        for (int c = 0; c < n; ++c) {
            const int now = t_->columnWidth(c);
            if (now != ours_[size_t(c)]) least_[size_t(c)] = now;
            // A hidden column, or one the program made 0 wide, stays as it is.
            if (t_->isColumnHidden(c) || least_[size_t(c)] <= 0 || h->sectionResizeMode(c) != QHeaderView::Interactive) continue;
            cols.push_back(c);
            const int want = std::max({least_[size_t(c)], static_cast<const QAbstractItemView*>(t_)->sizeHintForColumn(c), h->sectionSizeHint(c)});
            need.push_back(want);
            sumLeast += least_[size_t(c)];
            sumNeed += want;
        }
        std::vector<int> width(cols.size());
        if (sumNeed <= avail) {
            // Every text whole; the rest shared out in proportion.
            int given = 0;
            for (size_t i = 0; i < cols.size(); ++i) {
                width[i] = need[i] + int(qint64(avail - sumNeed) * need[i] / std::max(sumNeed, 1));
                given += width[i];
            }
            if (!width.empty()) width.back() += avail - given;
        } else {
            // The columns that cut their texts share what the least widths leave.
            const int spare = std::max(0, avail - sumLeast);
            const int short_ = sumNeed - sumLeast;
            for (size_t i = 0; i < cols.size(); ++i) {
                const int least = least_[size_t(cols[i])];
                width[i] = least + (short_ > 0 ? int(qint64(spare) * (need[i] - least) / short_) : 0);
            }
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            t_->setColumnWidth(cols[i], width[i]);
            ours_[size_t(cols[i])] = width[i];
        }
        fitting_ = false;
    }

    QTableView* t_;
    bool dirty_ = true, fitting_ = false;
    std::vector<int> least_, ours_;
};

}  // namespace

void keepColumnsFitting(QTableView* grid) {
    if (!grid->findChild<ColumnFit*>(QStringLiteral("hvxColumnFit"), Qt::FindDirectChildrenOnly)) new ColumnFit(grid);
}

}  // namespace layout
