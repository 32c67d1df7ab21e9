#!/usr/bin/env python3
"""Writes the module's static page table (common/settings/page_table.cpp) and the
dialog templates of its pages (fixtures/resources/core/pages.rc) from one page
list (pages.py beside this script), so rows and templates cannot drift apart.

Symbol numbers come from the core's symbol table (common/settings/
symbol_table_data.cpp); a name the table lacks stops the script.

    python3 tools/pages/layout.py          # rewrite both files
    python3 tools/pages/layout.py --check  # exit 1 when either file is stale
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pages as P  # noqa: E402

SYMBOLS = {}
for m in re.finditer(r'\{(-?\d+), (\d+), "([^"]+)"\}',
                     open(os.path.join(ROOT, 'common/settings/symbol_table_data.cpp')).read()):
    SYMBOLS.setdefault(m.group(3), (int(m.group(2)), int(m.group(1))))
# Setting ids by name (the lock-bit settings rows name).
SETTING_IDS = {m.group(1): int(m.group(2)) for m in re.finditer(
    r'inline constexpr std::uint16_t (\w+) = (\d+);', open(os.path.join(ROOT, 'common/settings/setting_ids.h')).read())}

# Window class and style of each control kind in a template.
WS_CHILD, WS_VISIBLE, WS_TABSTOP, WS_GROUP = 0x40000000, 0x10000000, 0x10000, 0x20000
WS_BORDER, WS_VSCROLL = 0x800000, 0x200000
KIND_CLASS = {
    1: ('STATIC', 0x0, 0),                        # SS_LEFT
    4: ('STATIC', 0x0, 0),
    2: ('STATIC', 0x100 | 0x1000, 0),             # SS_NOTIFY | SS_SUNKEN
    21: ('BUTTON', 0x0 | WS_TABSTOP, 0),          # BS_PUSHBUTTON
    22: ('BUTTON', 0x3 | WS_TABSTOP, 0),          # BS_AUTOCHECKBOX
    41: ('BUTTON', 0x9, 0),                       # BS_AUTORADIOBUTTON
    42: ('LISTBOX', 0x1 | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0),  # LBS_NOTIFY
    43: ('COMBOBOX', 0x3 | WS_VSCROLL | WS_TABSTOP, 0),            # CBS_DROPDOWNLIST
    47: ('LISTBOX', 0x1 | 0x10 | 0x40 | 0x100 | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0),
    49: ('LISTBOX', 0x1 | 0x10 | 0x40 | 0x100 | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0),
    50: ('LISTBOX', 0x1 | 0x10 | 0x40 | 0x100 | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0),
    48: ('COMBOBOX', 0x3 | 0x10 | 0x200 | WS_VSCROLL | WS_TABSTOP, 0),  # owner-drawn, has strings
    61: ('EDIT', 0x80 | WS_BORDER | WS_TABSTOP, 0),                      # ES_AUTOHSCROLL
    63: ('EDIT', 0x80 | WS_BORDER | WS_TABSTOP, 0),
    23: ('SCROLLBAR', 0x1, 0),                   # SBS_VERT: the spinner beside its edit
    81: ('SCROLLBAR', 0x1, 0),
    82: ('SCROLLBAR', 0x0 | WS_TABSTOP, 0),      # SBS_HORZ
    84: ('SCROLLBAR', 0x0 | WS_TABSTOP, 0),
    105: ('SysTreeView32', 0x1 | 0x2 | 0x4 | WS_BORDER | WS_TABSTOP, 0),
    # LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER
    106: ('SysListView32', 0x1 | 0x4 | 0x8 | 0x400 | 0x8000 | WS_BORDER | WS_TABSTOP, 0),
}
KIND_NAME = {1: 'kKindLabel', 2: 'kKindPicture', 4: 'kKindValueLabel', 21: 'kKindButton', 22: 'kKindCheck',
             23: 'kKindSpinner', 41: 'kKindRadio', 42: 'kKindList', 43: 'kKindCombo', 47: 'kKindOwnerList',
             48: 'kKindOwnerCombo', 49: 'kKindCheckList', 50: 'kKindPresetList', 61: 'kKindEdit',
             63: 'kKindNumber', 81: 'kKindScrollSpinner', 82: 'kKindScroll', 84: 'kKindOwnerScroll',
             105: 'kKindTree', 106: 'kKindListView'}

SPINNERS = (23, 81)  # the scroll-bar spinners beside numeric edits

BUTTON_SYMBOLS = {1: 'IDOKBUTTON', 2: 'IDCANCELBUTTON', 6: 'IDYESBUTTON', 7: 'IDNOBUTTON',
                  8: 'IDCLOSEBUTTON', 9: 'IDHELPBUTTON'}
M = 7          # margin
LINE = 14      # one line of controls
CH = 12        # control height inside a line
LABEL_W = 74   # widest label column


def text_width(text):
    """A generous estimate of TEXT's width in DLU in MS Shell Dlg 8 (a dialog
    unit is a quarter of the average character width)."""
    narrow, wide = set("iljtf.:,;'!|() "), set('mwMW%')
    return sum(2 if ch in narrow else 6 if ch in wide else 5 if ch.isupper() else 4 for ch in text)


class Child:
    def __init__(self, cls, text, cid, x, y, w, h, style, row=None):
        self.cls, self.text, self.cid = cls, text, cid
        self.x, self.y, self.w, self.h, self.style, self.row = x, y, w, h, style, row


def ctl_child(c, x, y, w, h):
    cls, style, _ = KIND_CLASS[c.kind]
    style |= WS_CHILD | WS_VISIBLE
    if c.style:
        style |= c.style
    if c.kind in (43, 48):
        h = max(h, 96)  # the dropped list
    return Child(cls, c.text, c.cid, x, y, w, h, style, c)


def group_radio_lists(kids):
    """A radio list (the radios of one symbol that follow each other, in as
    many rows as it is laid out in) is one group of the dialog manager:
    WS_GROUP and WS_TABSTOP on its first radio only (checking a radio moves
    the tab stop to it), and WS_GROUP on the control after the list, where
    the arrow keys' walk through the list's radios ends."""
    previous = None
    for k in kids:
        radio = k.row is not None and k.row.kind == 41
        if radio and not (previous and previous.row.sym == k.row.sym):
            k.style |= WS_GROUP | WS_TABSTOP
        elif not radio and previous:
            k.style |= WS_GROUP
        previous = k if radio else None


def layout(page):
    kids = []
    W, H = page.size

    def lines(items, x0, width, y):
        # The labels of these rows share one column, as wide as the widest.
        labels = [it[1] for it in items if it[0] == 'row' and it[1] is not None]
        label_w = min(LABEL_W, width * 2 // 5, max(text_width(t) for t in labels) + 8) if labels else 0
        for it in items:
            kind = it[0]
            if kind == 'group':
                _, title, inner = it
                top, at = y, len(kids)
                y = lines(inner, x0 + M, width - 2 * M, y + 11)
                # the box comes before its members in the child order
                kids.insert(at, Child('BUTTON', title, -1, x0, top, width, y - top + 1,
                                      WS_CHILD | WS_VISIBLE | 0x7))  # BS_GROUPBOX
                y += 5
            elif kind == 'cols':
                half = (width - M) // 2
                yl = lines(it[1], x0, half, y)
                yr = lines(it[2], x0 + half + M, width - half - M, y)
                y = max(yl, yr)
            elif kind == 'row':
                label, ctls = it[1], it[2:]
                lw = label_w if label is not None else 0
                if label is not None:
                    kids.append(Child('STATIC', label, -1, x0, y + 2, lw - 4, 8, WS_CHILD | WS_VISIBLE))
                x = x0 + lw
                rest = width - lw
                # a spinner sits against the edit before it, as its arrows,
                # and steps what the edit shows: a length edit's spinner steps
                # in the display unit as the edit does (its length flag)
                for before, c in zip(ctls, ctls[1:]):
                    if c.kind in SPINNERS:
                        c.flags |= before.flags & P.LENGTH
                gaps = [0 if n == 0 or c.kind in SPINNERS else 3 for n, c in enumerate(ctls)]
                fixed = sum(c.w for c in ctls if c.w) + sum(gaps)
                free = [c for c in ctls if not c.w]
                each = (rest - fixed) // len(free) if free else 0
                for c, gap in zip(ctls, gaps):
                    x += gap
                    w = c.w or each
                    kids.append(ctl_child(c, x, y, w, CH))
                    x += w
                y += LINE
            elif kind == 'check':
                for c in it[1:]:
                    kids.append(ctl_child(c, x0, y + 1, width, 10))
                    y += LINE
            elif kind == 'radios':
                ctls = it[1:]
                each = (width - 3 * (len(ctls) - 1)) // len(ctls)
                for n, c in enumerate(ctls):
                    kids.append(ctl_child(c, x0 + n * (each + 3), y + 1, each, 10))
                y += LINE
            elif kind == 'tall':
                c, n = it[1], it[2]
                kids.append(ctl_child(c, x0, y, width, n * LINE - 2))
                y += n * LINE
            elif kind == 'picture':
                # a picture of a fixed size (w x h DLU), centred in its column
                c, pw, ph = it[1], it[2], it[3]
                kids.append(ctl_child(c, x0 + (width - pw) // 2, y, pw, ph))
                y += ph + (LINE - CH)
            elif kind == 'hidden':
                # rows that only carry a symbol for other controls: invisible, no area
                for c in it[1:]:
                    kid = ctl_child(c, x0, y, 0, 0)
                    kid.style &= ~WS_VISIBLE
                    kids.append(kid)
            elif kind == 'text':
                kids.append(Child('STATIC', it[1], -1, x0, y + 2, width, 8, WS_CHILD | WS_VISIBLE))
                y += LINE
            elif kind == 'buttons':
                ctls = it[1:]
                # 50 DLU each, or the width a button asks for (a longer caption)
                widths = [c.w or 50 for c in ctls]
                x = x0 + width - sum(widths) - 4 * (len(ctls) - 1)
                for c, bw in zip(ctls, widths):
                    kids.append(ctl_child(c, x, y, bw, 14))
                    x += bw + 4
                y += LINE + 4
            else:
                raise SystemExit('unknown line %r' % (kind,))
        return y

    y = lines(page.body, M, W - 2 * M, M)
    if H is None:
        H = y - (LINE - CH) + M + (18 if page.buttons else 0)
        page.size = (W, H)
    if page.buttons:
        by = H - M - 14
        bw, gap = 50, 4
        x = W - M - len(page.buttons) * bw - gap * (len(page.buttons) - 1)
        for c in page.buttons:
            st = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (0x1 if c.cid == 1 else 0x0)  # BS_DEFPUSHBUTTON on OK
            kids.append(Child('BUTTON', c.text, c.cid, x, by, bw, 14, st, c))
            x += bw + gap
        limit = by - 4
    else:
        limit = H - M
    if y - (LINE - CH) > limit:
        raise SystemExit('page %d: the controls need %d DLU, the template has %d' % (page.pid, y, limit))
    group_radio_lists(kids)
    return kids


def rc_text(s):
    return '"' + s.replace('"', '""') + '"'


def write_rc(pages):
    out = ['// Dialog templates of the module\'s pages, written by tools/pages/layout.py from',
           '// tools/pages/pages.py: edit the page list there and run the script again.',
           '// Template id = page id; each child carries the control id of its row (-1: a',
           '// label or group box with no row). Styles are numbers (no headers are',
           '// included): DS_SETFONT 0x40, DS_MODALFRAME 0x80, DS_3DLOOK 0x4, DS_CENTER 0x800, DS_CONTROL',
           '// 0x400, WS_CHILD 0x40000000, WS_POPUP 0x80000000, WS_CAPTION 0xC00000,',
           '// WS_SYSMENU 0x80000, WS_VISIBLE 0x10000000, WS_TABSTOP 0x10000, WS_GROUP 0x20000.',
           '']
    for page in pages:
        if page.file_dialog:
            continue  # the system's dialog: no template
        W, H = page.size
        if page.sheet:
            style = 0x40000000 | 0x400 | 0x40 | 0x4 | 0xC00000  # child page with caption for the tab
        else:
            # a dialog opens centred (DS_CENTER), not at its owner's top left corner
            style = 0x80000000 | 0x80 | 0x40 | 0x4 | 0xC00000 | 0x80000 | 0x800
        out.append('// %s' % page.name)
        out.append('%d DIALOGEX 0, 0, %d, %d' % (page.pid, W, H))
        out.append('STYLE 0x%X' % style)
        out.append('CAPTION %s' % rc_text(page.title))
        out.append('FONT 8, "MS Shell Dlg", 400, 0, 0x1')
        out.append('BEGIN')
        for k in page.kids:
            out.append('    CONTROL %s, %d, %s, 0x%X, %d, %d, %d, %d' % (
                rc_text(k.text or ''), k.cid, rc_text(k.cls), k.style, k.x, k.y, k.w, k.h))
        out.append('END')
        out.append('')
    # the please-wait dialog: no row, no procedure; its text is item 5005
    out += ['// The please-wait dialog: modeless, no page row; the message goes into item 5005.',
            '4006 DIALOGEX 0, 0, 186, 46',
            'STYLE 0x%X' % (0x80000000 | 0x80 | 0x40 | 0x4 | 0xC00000 | 0x800),
            'CAPTION "Please wait"',
            'FONT 8, "MS Shell Dlg", 400, 0, 0x1',
            'BEGIN',
            '    CONTROL "", 5005, "STATIC", 0x%X, 7, 7, 172, 32' % (WS_CHILD | WS_VISIBLE),
            'END', '']
    out.append('STRINGTABLE')
    out.append('BEGIN')
    for sid, text in sorted(P.STRINGS.items()):
        out.append('    %d %s' % (sid, rc_text(text)))
    out.append('END')
    return '\n'.join(out) + '\n'


def write_cpp(pages):
    out = ['// The module\'s static page table: one row per page (template id = page id)',
           '// and one row per control the engine binds, with the model symbol the',
           '// control\'s setting and rule node are found by. Written by',
           '// tools/pages/layout.py from tools/pages/pages.py together with the pages\'',
           '// dialog templates (fixtures/resources/core/pages.rc); edit the page list',
           '// there and run the script again. docs/page-table.md says how it was laid out.',
           '#include "common/settings/page_table.h"',
           '',
           '#include <iterator>',
           '',
           '#include "common/settings/picture_extras.h"',
           '#include "common/settings/summary_lines.h"',
           '',
           'namespace core {',
           '',
           'namespace {',
           '',
           'using core::ControlDescriptor;',
           'using core::PageDescriptor;',
           '',
           '// symbol, control id, kind, help id, companion id, refresh kind, flags',
           'constexpr ControlDescriptor Row(std::int16_t symbol, std::uint16_t id, std::uint16_t kind, '
           'std::uint16_t help,',
           '                                std::uint16_t companion, std::int16_t refresh, std::uint32_t flags) {',
           '    ControlDescriptor c{symbol, id};',
           '    c.kind = kind;',
           '    c.stringId = help;',
           '    c.companionId = companion;',
           '    c.kindParameter = refresh;',
           '    c.flags = flags;',
           '    return c;',
           '}',
           '',
           '// A control an administrator can lock: its lock-bit setting is its lock item',
           '// (the control may carry a lock icon) and its lock-bit item.',
           'constexpr ControlDescriptor Lockable(ControlDescriptor c, std::int16_t lockBit) {',
           '    c.lockItem = lockBit;',
           '    c.lockBitItem = lockBit;',
           '    return c;',
           '}',
           '',
           '// A control with a typed extra record (a settings summary\'s line list, the',
           '// page preview\'s watermark settings, a scroll bar\'s steps, the colour',
           '// balance\'s bars).',
           'constexpr ControlDescriptor WithExtra(ControlDescriptor c, const void* extra) {',
           '    c.extraData = const_cast<void*>(extra);',
           '    return c;',
           '}',
           '']
    for page in pages:
        rows = [k.row for k in page.kids if k.row is not None]
        if not rows:
            continue
        out.append('// %d %s' % (page.pid, page.name))
        out.append('ControlDescriptor kRows%d[] = {' % page.pid)
        for r in rows:
            sym = SYMBOLS[r.sym][0]
            row = 'Row(%d /*%s*/, %d, %s, %d, %d, %d, 0x%X)' % (
                sym, r.sym, r.cid, KIND_NAME[r.kind], r.help, r.companion, r.refresh, r.flags)
            if r.lock:
                row = 'Lockable(%s, %d /*%s*/)' % (row, SETTING_IDS[r.lock], r.lock)
            if r.extra:
                row = 'WithExtra(%s, &%s)' % (row, r.extra)
            out.append('    %s,' % row)
        out.append('};')
        out.append('')
    out.append('PageDescriptor kPages[] = {')
    for page in pages:
        sym = SYMBOLS[page.name][0]
        if any(k.row is not None for k in page.kids):
            rows = 'kRows%d, 0, std::uint16_t(std::size(kRows%d))' % (page.pid, page.pid)
        else:
            rows = 'nullptr, 0, 0'
        out.append('    {%d, %d /*%s*/, %s, "%s", %d, %s},' % (
            page.pid, sym, page.name, page.flag_text(), page.name, page.pid, rows))
    out.append('};')
    out.append('')
    out.append('}  // namespace')
    out.append('')
    out.append('const core::PageTable kModulePageTable{std::int16_t(std::size(kPages)), kPages};')
    out.append('')
    out.append('}  // namespace core')
    return '\n'.join(out) + '\n'


def main():
    pages = P.PAGES
    seen = set()
    for page in pages:
        if page.pid in seen:
            raise SystemExit('page %d twice' % page.pid)
        seen.add(page.pid)
        if page.name not in SYMBOLS:
            raise SystemExit('page symbol %s is not in the symbol table' % page.name)
        page.kids = [] if page.file_dialog else layout(page)
        ids = set()
        for k in page.kids:
            if k.row is None:
                continue
            # a dialog button with no symbol of its own takes the message-box button's
            if k.row.sym not in SYMBOLS and k.cid in BUTTON_SYMBOLS:
                k.row.sym = BUTTON_SYMBOLS[k.cid]
            if k.row.sym not in SYMBOLS:
                raise SystemExit('%d: control symbol %s is not in the symbol table' % (page.pid, k.row.sym))
            if k.row.lock and k.row.lock not in SETTING_IDS:
                raise SystemExit('%d: lock setting %s is not a setting' % (page.pid, k.row.lock))
            if k.cid in ids:
                raise SystemExit('%d: control %d twice' % (page.pid, k.cid))
            ids.add(k.cid)
    files = {os.path.join(ROOT, 'fixtures/resources/core/pages.rc'): write_rc(pages),
             os.path.join(ROOT, 'common/settings/page_table.cpp'): write_cpp(pages)}
    stale = False
    for path, text in files.items():
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale = True
            if '--check' not in sys.argv:
                open(path, 'w').write(text)
    if '--check' in sys.argv and stale:
        print('page table or templates are stale: run tools/pages/layout.py')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
