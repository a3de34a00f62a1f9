// Drops of files: the URLs of a drop become drag information with container and source names.
#include "platform/pm_internal.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace pm {
namespace {

// One drop: the header first, so a DRAGINFO* is the record itself.
struct Drop {
    // Must stay the first member: DrgQueryDragitemPtr and DrgFreeDraginfo cast a DRAGINFO*
    // straight back to its Drop.
    DRAGINFO info{};
    std::vector<DRAGITEM> items;
};

// The strings of the drag items alive: added when drag information is made, erased when it is
// freed (DrgFreeDraginfo).
std::map<HSTR, std::string> strings;
// The next string handle; only grows.
HSTR next_string = 1;

// Each call takes a fresh handle, so the same text added twice gets two handles, each erased on
// its own when its drop is freed.
HSTR add_string(const std::string& text)
{
    HSTR h = next_string++;
    strings[h] = text;
    return h;
}

// Splits at the last slash: "/home/a/b.txt" gives container "/home/a/" (slash kept) and source
// "b.txt"; a path without a slash has an empty container and is its own source.
DRAGITEM item_for(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string container = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string source = slash == std::string::npos ? path : path.substr(slash + 1);
    DRAGITEM item{};
    item.hstrType = add_string("Plain Text");
    item.hstrRMF = add_string("<DRM_FILE,DRF_TEXT>");
    item.hstrContainerName = add_string(container);
    item.hstrSourceName = add_string(source);
    item.fsSupportedOps = DO_COPY;
    return item;
}

// Only local files count: a drop of other URLs gives no paths, and offer_drag and deliver_drop
// then do nothing.
std::vector<std::string> dropped_paths(const QMimeData* mime)
{
    std::vector<std::string> paths;
    if (!mime)
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toLocal8Bit().toStdString());
    return paths;
}

} // namespace

// The caller owns the result and releases it with DrgFreeDraginfo. Every path gets an item, but
// the count given is at most 0xFFFF.
DRAGINFO* drag_info_for(const std::vector<std::string>& paths)
{
    auto* drop = new Drop;
    for (const std::string& path : paths)
        drop->items.push_back(item_for(path));
    drop->info.cbDraginfo = sizeof(DRAGINFO);
    drop->info.cbDragitem = sizeof(DRAGITEM);
    drop->info.usOperation = DO_DEFAULT;
    drop->info.cditem = static_cast<USHORT>(std::min<size_t>(drop->items.size(), 0xFFFF));
    return &drop->info;
}

// Asks the window whether it takes the drag; true when it answers DOR_DROP.
bool offer_drag(HWND hwnd, QDragMoveEvent* event)
{
    std::vector<std::string> paths = dropped_paths(event->mimeData());
    if (paths.empty())
        return false;
    DRAGINFO* info = drag_info_for(paths);
    // The information lives only for this question and is freed before the answer is looked at.
    MRESULT answer = send(hwnd, DM_DRAGOVER, reinterpret_cast<MPARAM>(info), 0);
    DrgFreeDraginfo(info);
    if (SHORT1FROMMR(answer) != DOR_DROP)
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void deliver_drop(HWND hwnd, QDropEvent* event)
{
    std::vector<std::string> paths = dropped_paths(event->mimeData());
    if (paths.empty())
        return;
    // The drop is accepted before the window sees it. The information is not freed here: it goes
    // with DM_DROP, and DrgFreeDraginfo releases it and its strings.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DRAGINFO* info = drag_info_for(paths);
    send(hwnd, DM_DROP, reinterpret_cast<MPARAM>(info), 0);
}

} // namespace pm

using namespace pm;

BOOL DrgAccessDraginfo(DRAGINFO* info)
{
    return info ? TRUE : FALSE;
}

ULONG DrgQueryDragitemCount(DRAGINFO* info)
{
    return info ? info->cditem : 0;
}

DRAGITEM* DrgQueryDragitemPtr(DRAGINFO* info, ULONG index)
{
    // An index at or past cditem gives nullptr.
    if (!info || index >= info->cditem)
        return nullptr;
    return &reinterpret_cast<Drop*>(info)->items[index];
}

ULONG DrgQueryStrName(HSTR name, ULONG bufferSize, char* buffer)
{
    auto it = strings.find(name);
    if (!buffer || bufferSize == 0)
        return 0;
    buffer[0] = 0;
    if (it == strings.end())
        return 0;
    // Copies at most bufferSize - 1 bytes and always ends with a zero: "b.txt" into a 4-byte
    // buffer gives "b.t" and returns 3. An unknown or freed handle leaves an empty string and
    // returns 0.
    ULONG n = static_cast<ULONG>(std::min<size_t>(it->second.size(), bufferSize - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = 0;
    return n;
}

BOOL DrgFreeDraginfo(DRAGINFO* info)
{
    if (!info)
        return FALSE;
    auto* drop = reinterpret_cast<Drop*>(info);
    // Erases the four handles that item_for made for each item, then deletes the whole Drop.
    for (const DRAGITEM& item : drop->items)
        for (HSTR h : {item.hstrType, item.hstrRMF, item.hstrContainerName, item.hstrSourceName})
            strings.erase(h);
    delete drop;
    return TRUE;
}
