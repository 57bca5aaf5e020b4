/*
 * Presents the category manager's nodes as a one-column tree. No structure is cached: rows,
 * parents and counts are worked out from the manager on each call, and an index carries just the
 * node's address, which nodeForIndex matches against the live list. Edits go out through the
 * rename callback. After the categories change, reloadData must be called so that views drop their
 * old indexes.
 */
#include "app/QKCategoryTreeModel.h"

QKCategoryTreeModel::QKCategoryTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void QKCategoryTreeModel::setCategoryMgr(std::shared_ptr<QKTemplateCategoryMgr> mgr)
{
    beginResetModel();
    m_mgr = std::move(mgr);
    endResetModel();
}

void QKCategoryTreeModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

QKCategoryTreeModel::CategoryPtr QKCategoryTreeModel::nodeForIndex(const QModelIndex& index) const
{
    // Indexes of other models are refused first, as their internal pointer need not be a category
    // address.
    if (!m_mgr || !index.isValid() || index.model() != this)
        return nullptr;
    // The pointer is only a key: the node is taken from the live list, so an
    // index that outlived its node answers null.
    const auto* key = static_cast<const QKCategory*>(index.internalPointer());
    for (const CategoryPtr& node : m_mgr->categoryArr()) {
        if (node.get() == key)
            return node;
    }
    return nullptr;
}

QKCategoryTreeModel::CategoryPtr QKCategoryTreeModel::parentNode(const CategoryPtr& node) const
{
    // Top-level nodes name the main category as their parent; it has no row of its own, so null
    // stands for the root.
    if (!m_mgr || !node || node->parentCategory() == QKTemplateCategoryMgr::kMainCategory)
        return nullptr;
    return m_mgr->getParentCategory(node->parentCategory());
}

QList<QKCategoryTreeModel::CategoryPtr> QKCategoryTreeModel::childrenOf(const QModelIndex& parent) const
{
    if (!m_mgr)
        return {};
    if (!parent.isValid())
        return m_mgr->childArrWithItem(nullptr);
    // A valid index whose node has gone must give an empty list: passing null on would list the
    // top-level categories beneath it.
    const CategoryPtr node = nodeForIndex(parent);
    return node ? m_mgr->childArrWithItem(node) : QList<CategoryPtr>();
}

// Recurses up to the root, then finds each row among its siblings: for A > B > C, the index of C
// needs that of B, which needs that of A.
QModelIndex QKCategoryTreeModel::indexForNode(const CategoryPtr& node) const
{
    if (!m_mgr || !node)
        return {};
    const CategoryPtr parentOfNode = parentNode(node);
    const QModelIndex parentIndex = parentOfNode ? indexForNode(parentOfNode) : QModelIndex();
    // Without this check an unplaceable parent would look like the root, and the node would be
    // searched for at the top level.
    if (parentOfNode && !parentIndex.isValid())
        return {};
    const QList<CategoryPtr> siblings = childrenOf(parentIndex);
    const qsizetype row = siblings.indexOf(node);
    if (row < 0)
        return {};
    return createIndex(int(row), 0, node.get());
}

QModelIndex QKCategoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const QList<CategoryPtr> children = childrenOf(parent);
    if (row >= children.size())
        return {};
    return createIndex(row, 0, children.at(row).get());
}

QModelIndex QKCategoryTreeModel::parent(const QModelIndex& child) const
{
    const CategoryPtr node = nodeForIndex(child);
    const CategoryPtr parentOfNode = parentNode(node);
    return parentOfNode ? indexForNode(parentOfNode) : QModelIndex();
}

int QKCategoryTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent).size());
}

int QKCategoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool QKCategoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant QKCategoryTreeModel::data(const QModelIndex& index, int role) const
{
    const CategoryPtr node = nodeForIndex(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || (role == Qt::ToolTipRole && m_showsToolTips))
        return node->selfCategory();
    return {};
}

bool QKCategoryTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const CategoryPtr node = nodeForIndex(index);
    if (role != Qt::EditRole || !node || !m_rename)
        return false;
    // The model changes no name itself; true says that the request was handed over, and the text
    // shown remains whatever the node answers.
    m_rename(node, value.toString());
    return true;
}

Qt::ItemFlags QKCategoryTreeModel::flags(const QModelIndex& index) const
{
    const CategoryPtr node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Views open an editor only on editable items, so system categories can be selected but not
    // renamed in place.
    if (!node->isSysCategory())
        flags |= Qt::ItemIsEditable;
    return flags;
}
