/*
 * Shows the category tree of a shared manager to Qt views as a one-column model, a null node
 * standing for the invisible root. An index carries its row and a raw pointer to the parent node:
 * nodeForIndex finds the parent and takes its child at that row, and indexForNode goes the
 * opposite way. No copy of the tree is kept and no row signals are sent, so a change to the tree
 * must be followed by setCategoryMgr or reloadData.
 */
#include "app/QKiPhoto/QKMatterCategoryModel.h"

QKMatterCategoryModel::QKMatterCategoryModel(QObject* parent) : QAbstractItemModel(parent) {}

void QKMatterCategoryModel::setCategoryMgr(std::shared_ptr<QKMatterCategoryMgr> mgr)
{
    // The swap happens inside the reset, so views give up their old indexes along with the old
    // tree.
    beginResetModel();
    m_mgr = std::move(mgr);
    endResetModel();
}

void QKMatterCategoryModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

QList<QKMatterCategoryModel::CategoryPtr> QKMatterCategoryModel::childrenOf(const CategoryPtr& node) const
{
    return m_mgr ? m_mgr->childArrWithItem(node) : QList<CategoryPtr>();
}

QKMatterCategoryModel::CategoryPtr QKMatterCategoryModel::parentNode(const CategoryPtr& node) const
{
    // Null stands both for a top-level node and for a parent that was not found; indexForNode
    // tells the two apart.
    if (!m_mgr || !node || node->parentCategory() == QKTemplateCategoryMgr::kMainCategory)
        return nullptr;
    return m_mgr->getParentCategory(node->parentCategory());
}

QKMatterCategoryModel::CategoryPtr QKMatterCategoryModel::nodeForIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // The internal pointer names the parent node (null for the top level),
    // which outlives the index as long as the tree is not changed without a
    // reload.
    const auto* parent = static_cast<const QKCategory*>(index.internalPointer());
    CategoryPtr parentPtr;
    if (parent && m_mgr) {
        // The raw pointer is compared with the tree's nodes but not followed, so an index whose
        // parent has left the tree ends in null.
        for (const CategoryPtr& node : m_mgr->categoryArr())
            if (node.get() == parent)
                parentPtr = node;
        if (!parentPtr)
            return nullptr;
    }
    const QList<CategoryPtr> children = childrenOf(parentPtr);
    return index.row() < children.size() ? children.at(index.row()) : nullptr;
}

QModelIndex QKMatterCategoryModel::indexForNode(const CategoryPtr& node) const
{
    if (!m_mgr || !node || !m_mgr->categoryArr().contains(node))
        return {};
    const CategoryPtr parentPtr = parentNode(node);
    // Without this check, a node whose parent is missing would be searched for among the top-level
    // rows.
    if (!parentPtr && node->parentCategory() != QKTemplateCategoryMgr::kMainCategory)
        return {};
    const qsizetype row = childrenOf(parentPtr).indexOf(node);
    if (row < 0)
        return {};
    return createIndex(int(row), 0, parentPtr.get());
}

QModelIndex QKMatterCategoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    const CategoryPtr parentPtr = parent.isValid() ? nodeForIndex(parent) : nullptr;
    // Falling through with a null parent would list the top level again beneath a stale index.
    if (parent.isValid() && !parentPtr)
        return {};
    if (row >= childrenOf(parentPtr).size())
        return {};
    return createIndex(row, 0, parentPtr.get());
}

QModelIndex QKMatterCategoryModel::parent(const QModelIndex& child) const
{
    const CategoryPtr node = nodeForIndex(child);
    return node ? indexForNode(parentNode(node)) : QModelIndex();
}

int QKMatterCategoryModel::rowCount(const QModelIndex& parent) const
{
    if (!m_mgr || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return int(childrenOf(nullptr).size());
    const CategoryPtr node = nodeForIndex(parent);
    return node ? int(childrenOf(node).size()) : 0;
}

int QKMatterCategoryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool QKMatterCategoryModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant QKMatterCategoryModel::data(const QModelIndex& index, int role) const
{
    const CategoryPtr node = nodeForIndex(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return node->selfCategory();
    return {};
}

bool QKMatterCategoryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const CategoryPtr node = nodeForIndex(index);
    if (!node || role != Qt::EditRole || !m_rename)
        return false;
    // The handler reloads the model when it takes the name; the index may
    // be gone afterwards.
    m_rename(node, value.toString());
    // True says that the name was handed on; the handler may still refuse it.
    return true;
}

Qt::ItemFlags QKMatterCategoryModel::flags(const QModelIndex& index) const
{
    const CategoryPtr node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!node->isSysCategory())
        flags |= Qt::ItemIsEditable;
    return flags;
}
