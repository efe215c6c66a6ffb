#include "open_file_dialog.h"

#include "file_listing.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMetaObject>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

// Qt reads a name box holding '"' as a list of quoted names, even where one
// file is allowed: it selects in the list the files named by the pieces
// between quotes, writes the names of the selected files back into the box
// when the box has not the focus, and chooses the first piece. Here the box
// holds one name as typed, quotes and all, as the file system allows, and
// that name is the one chosen. Qt's own box, list and selection slot are
// reached by the names Qt gives them; where one is not found Qt's behaviour
// stays.

OpenFileDialog::OpenFileDialog(QWidget* parent, FileTypesFromNames& types)
    : QFileDialog(parent)
{
    // Qt's own dialog rather than the desktop's, so that the listing, the
    // accepted names and the placement are the same on every desktop. AnyFile
    // with the Open label: one file, and a typed name of a missing file is
    // accepted without an overwrite question.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Set before the event loop runs again: the model types the files it
    // lists when their stat comes in, on this thread, through the provider.
    setIconProvider(&types);
    listing_ = new RussianFileListing(types, this);
    setProxyModel(listing_);
    fitColumnsToTheirTexts();

    nameBox_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameBox_ != nullptr
        && disconnect(nameBox_, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString))))
        connect(nameBox_, &QLineEdit::textChanged, this, &OpenFileDialog::selectNamedFile);
}

namespace {

// The width an item of `view` takes to show `text` whole, as its delegate
// measures it.
int itemWidth(const QAbstractItemView& view, const QString& text)
{
    QStyleOptionViewItem item;
    item.initFrom(&view);
    item.font = view.font();
    item.features = QStyleOptionViewItem::HasDisplay;
    item.text = text;
    return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), &view).width();
}

} // namespace

void OpenFileDialog::fitColumnsToTheirTexts()
{
    auto* details = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr)
        return;
    QHeaderView* header = details->header();
    // The name column keeps Qt's width; the others fit their headings and
    // the widest texts the list writes in them.
    for (int column = 1; column < header->count(); ++column) {
        int width = header->sectionSizeHint(column);
        for (const QString& text : RussianFileListing::widestTexts(column))
            width = std::max(width, itemWidth(*details, text));
        if (width > header->sectionSize(column)) {
            widenedBy_ += width - header->sectionSize(column);
            header->resizeSection(column, width);
        }
    }
}

QSize OpenFileDialog::sizeHint() const
{
    return QFileDialog::sizeHint() + QSize(widenedBy_, 0);
}

QString OpenFileDialog::namedPath() const
{
    return QDir::cleanPath(directory().absoluteFilePath(nameBox_->text()));
}

void OpenFileDialog::selectNamedFile(const QString& typed)
{
    if (!typed.contains(u'"')) {
        QMetaObject::invokeMethod(this, "_q_autoCompleteFileName", Q_ARG(QString, typed));
        return;
    }
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* files = qobject_cast<QFileSystemModel*>(listing_->sourceModel());
    if (list == nullptr || files == nullptr)
        return;
    const QModelIndex named = listing_->mapFromSource(files->index(namedPath()));
    if (named.isValid())
        list->selectionModel()->select(named, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        list->selectionModel()->clearSelection();
}

void OpenFileDialog::accept()
{
    if (nameBox_ == nullptr || !nameBox_->text().contains(u'"')) {
        QFileDialog::accept();
        return;
    }
    const QString path = namedPath();
    if (QFileInfo(path).isDir()) {
        // As with any folder's name: the dialog goes into it.
        setDirectory(path);
        return;
    }
    typedFile_ = path;
    QDialog::accept();
}

QString OpenFileDialog::chosenFile() const
{
    if (!typedFile_.isEmpty())
        return typedFile_;
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}
