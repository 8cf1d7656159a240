// Trees: the element's callback follows the selected node.
#include <QTreeWidget>

#include <map>
#include <memory>

#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {
namespace {

void add_tree_items(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TreeNode>& nodes,
                    std::map<QTreeWidgetItem*, const TreeNode*>& index) {
    for (const auto& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, qs(n.caption));
        item->setData(0, Qt::UserRole, qs(n.number));
        index[item] = &n;
        add_tree_items(item, tree, n.children, index);
    }
}

QWidget* make_tree(BuildSite& site) {
    const Element* ep = &site.element;
    QtWindow* win = &site.window;
    auto* t = new QTreeWidget(site.host);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    auto index = std::make_shared<std::map<QTreeWidgetItem*, const TreeNode*>>();
    add_tree_items(nullptr, t, ep->nodes, *index);
    if (t->topLevelItemCount() > 0) {
        // The first node stands current without being selected, so that
        // taking the focus selects nothing and Down goes to the second.
        const QSignalBlocker block(t);
        t->setCurrentItem(t->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    QPointer<QTreeWidget> tp = t;
    auto select = [win, ep, tp, index](QTreeWidgetItem* item) {
        const auto it = index->find(item);
        if (it == index->end() || !ep->on_select) return;
        const TreeNode* node = it->second;
        BuildSite::run(*win, [ep, node](Window& w) { ep->on_select(w, *node); }, tp);
    };
    // The page follows the selection, by mouse or by the arrow keys; a
    // click on the node already selected selects it again.
    auto just_selected = std::make_shared<QTreeWidgetItem*>(nullptr);
    QObject::connect(t, &QTreeWidget::currentItemChanged, win,
                     [select, just_selected](QTreeWidgetItem* item, QTreeWidgetItem*) {
                         *just_selected = item;
                         if (item) select(item);
                     });
    QObject::connect(t, &QTreeWidget::itemClicked, win, [select, just_selected](QTreeWidgetItem* item, int) {
        if (*just_selected == item) {
            *just_selected = nullptr;
            return;
        }
        select(item);
    });
    QObject::connect(t, &QTreeWidget::itemActivated, win, [select](QTreeWidgetItem* item, int) { select(item); });
    return t;
}

}  // namespace

const Builder kTreeBuilder{make_tree};

}  // namespace dialogs
