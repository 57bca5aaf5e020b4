/*
 * Presents the category manager's flat list as a one-column tree. Nodes name their parent by a
 * path string, so rows, parents and children are worked out from the manager on each call and
 * nothing is cached here. An index carries the raw node pointer only as a key, which nodeForIndex
 * looks up among the live nodes. Whoever changes the list must reset the model through
 * setCategoryMgr or reloadData, as no row signals are sent.
 */
#include "app/QKTemplateCategoryModel.h"

QKTemplateCategoryModel::QKTemplateCategoryModel(QObject* parent) : QAbstractItemModel(parent) {}

void QKTemplateCategoryModel::setCategoryMgr(std::shared_ptr<QKTemplateCategoryMgr> mgr)
{
    beginResetModel();
    m_mgr = std::move(mgr);
    endResetModel();
}

void QKTemplateCategoryModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

QKTemplateCategoryModel::CategoryPtr QKTemplateCategoryModel::nodeForIndex(const QModelIndex& index) const
{
    if (!m_mgr || !index.isValid())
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

QKTemplateCategoryModel::CategoryPtr QKTemplateCategoryModel::parentNode(const CategoryPtr& node) const
{
    // Null stands for a top-level node, whose parent in the model is the invalid index.
    if (!m_mgr || !node || node->parentCategory() == QKTemplateCategoryMgr::kMainCategory)
        return nullptr;
    return m_mgr->getParentCategory(node->parentCategory());
}

QList<QKTemplateCategoryModel::CategoryPtr> QKTemplateCategoryModel::childrenOf(const QModelIndex& parent) const
{
    if (!m_mgr)
        return {};
    if (!parent.isValid())
        return m_mgr->childArrWithItem(nullptr);
    const CategoryPtr node = nodeForIndex(parent);
    // A stale parent answers an empty list. Passing its null node on would return the top-level
    // nodes as its children.
    return node ? m_mgr->childArrWithItem(node) : QList<CategoryPtr>();
}

QModelIndex QKTemplateCategoryModel::indexForNode(const CategoryPtr& node) const
{
    if (!m_mgr || !node)
        return {};
    const CategoryPtr parentOfNode = parentNode(node);
    // Works from the top down: a node's row counts only within its parent, so the parent's index
    // is found first, and an ancestor that cannot be placed makes the result invalid.
    const QModelIndex parentIndex = parentOfNode ? indexForNode(parentOfNode) : QModelIndex();
    if (parentOfNode && !parentIndex.isValid())
        return {};
    const QList<CategoryPtr> siblings = childrenOf(parentIndex);
    const qsizetype row = siblings.indexOf(node);
    if (row < 0)
        return {};
    return createIndex(int(row), 0, node.get());
}

QModelIndex QKTemplateCategoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const QList<CategoryPtr> children = childrenOf(parent);
    if (row >= children.size())
        return {};
    // The index does not keep the node alive; the manager's list does.
    return createIndex(row, 0, children.at(row).get());
}

QModelIndex QKTemplateCategoryModel::parent(const QModelIndex& child) const
{
    const CategoryPtr node = nodeForIndex(child);
    const CategoryPtr parentOfNode = parentNode(node);
    return parentOfNode ? indexForNode(parentOfNode) : QModelIndex();
}

int QKTemplateCategoryModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent).size());
}

int QKTemplateCategoryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool QKTemplateCategoryModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant QKTemplateCategoryModel::data(const QModelIndex& index, int role) const
{
    const CategoryPtr node = nodeForIndex(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return node->selfCategory();
    return {};
}

bool QKTemplateCategoryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const CategoryPtr node = nodeForIndex(index);
    if (role != Qt::EditRole || !node || !m_rename)
        return false;
    // The model stores nothing itself. True means only that the name was handed on: the handler
    // may act later or refuse it, and must then refresh the outline.
    m_rename(node, value.toString());
    return true;
}

Qt::ItemFlags QKTemplateCategoryModel::flags(const QModelIndex& index) const
{
    const CategoryPtr node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // System categories get no editor; user categories do.
    if (!node->isSysCategory())
        flags |= Qt::ItemIsEditable;
    return flags;
}
