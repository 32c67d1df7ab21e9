"""The module's pages: which controls sit on which page, their kinds and how
the page is laid out. layout.py turns this list into the page table and the
dialog templates. Ids the engine's code names are written out; every other
control gets the next free id from 3400 up (a range no code names)."""

import itertools
import os
import re

_free = itertools.count(3400)
# The buttons that open the feature modules' dialogs from the pages (custom
# size, margins, perfect binding, colour matching, authentication, user code,
# printer configuration, print-post trays, font substitution): ids of their
# own from 3600 up, so that adding them left the ids counted above as they were.
SUB = 3600
# Control kinds (the kind table's numbers).
LABEL, PICTURE, BUTTON, CHECK, SPIN, RADIO, LIST, COMBO = 1, 2, 21, 22, 23, 41, 42, 43
OWNERLIST, OWNERCOMBO, CHECKLIST, PRESETLIST, EDIT, NUMBER, SCROLL, OWNERSCROLL = 47, 48, 49, 50, 61, 63, 82, 84
LISTVIEW = 106           # a list view a feature module fills and draws
LENGTH = 0x80000000      # bound setting is a length in 1200-dpi dots
READONLY = 0x800         # ES_READONLY
MULTILINE = 0x4 | 0x1000 | 0x200000  # ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL
PASSWORD = 0x20          # ES_PASSWORD
SUNKEN = 0x1000          # SS_SUNKEN
HELP_BASE = 14000        # help ids of the controls: 14000 + n within the help file's numbering
FILE_DIALOG_KINDS = 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x8000  # core::kPageFileDialogs


class C:
    def __init__(self, cid, sym, kind, text='', w=0, companion=0, refresh=0, flags=0, style=0, help=0, lock=None,
                 extra=None):
        self.cid = next(_free) if cid is None else cid
        self.sym, self.kind, self.text, self.w = sym, kind, text, w
        self.companion, self.refresh, self.flags, self.style, self.help = companion, refresh, flags, style, help
        # The administrator lock the control falls under: the name of its
        # lock-bit setting, which lets the control carry a lock icon.
        self.lock = lock
        # The name of the control's typed extra record in the core (a
        # settings summary's line list, a scroll bar's steps), or None.
        self.extra = extra


def _control_ids():
    """The control ids the code names, by their names in the core's header
    (namespace cid of common/settings/page_table.h), so that the list and the
    code name one id alike."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'settings',
                          'page_table.h')
    text = open(header).read()
    body = text[text.index('namespace cid {'):text.index('}  // namespace cid')]
    return {m.group(1): int(m.group(2))
            for m in re.finditer(r'inline constexpr std::uint16_t (\w+) = (\d+);', body)}


CID = _control_ids()


def named(cid, *args, **kw):
    """A control whose id the engine's code names, in a place where the list
    used to count one: the counted id is still drawn and left unused, so
    every id counted after it stays as it was."""
    next(_free)
    return C(cid, *args, **kw)


class Page:
    def __init__(self, pid, name, title, flags, body, buttons=None, size=(252, 218)):
        self.pid, self.name, self.title, self.flags, self.body = pid, name, title, flags, body
        self.buttons = buttons or []
        self.size = size
        self.sheet = bool(flags & 0x3)
        # A file-dialog page is the system's open or save dialog of its kind:
        # a row without controls and without a template of its own.
        self.file_dialog = bool(flags & FILE_DIALOG_KINDS)

    def flag_text(self):
        if self.file_dialog:
            return '0x%X' % self.flags
        names = []
        if self.flags & 0x1:
            names.append('kPageDocumentSheet')
        if self.flags & 0x2:
            names.append('kPageDeviceSheet')
        if self.flags & 0x10:
            names.append('kPagePresetSheet')
        return ' | '.join(names) if names else '0'


def dialog_buttons(page_sym, ok=True, cancel=True, help=True, ok_text='OK'):
    out = []
    if ok:
        out.append(C(1, page_sym + '_OK', BUTTON, ok_text))
    if cancel:
        out.append(C(2, page_sym + '_CANCEL', BUTTON, 'Cancel'))
    if help:
        out.append(C(9, page_sym + '_HELP', BUTTON, 'Help'))
    return out


def preset_area(prefix, box, name, maint, save):
    """The preset box every tab with a preset area carries: the preset list,
    the name of the preset in force and the maintenance and save buttons."""
    return ('group', 'Preset', [
        ('row', 'Preset:', C(box, prefix + '_CHOICE_PRESETNAME', OWNERCOMBO)),
        ('row', 'Name:', C(name, prefix + '_EDIT_NAME', EDIT),
         C(maint, prefix + '_BUTTON_MAINTENANCE', BUTTON, 'Edit...', w=40),
         C(save, prefix + '_BUTTON_PRESETSAVE', BUTTON, 'Save...', w=40)),
    ])


I = 'ZKT_IDC_'


def spin_row(label, edit, spin_sym):
    """A numeric edit with its spinner beside it. The spinner names the edit
    as its companion: it takes the edit's rule node (so the rules enable and
    disable the two together) and repaints the edit when it moves."""
    return ('row', label, edit, C(None, spin_sym, SPIN, w=10, companion=edit.cid))


# The page preview (a picture of 108 x 91 pixels in a sunken frame) of the Basic,
# Layout and Finishing pages; its typed extra record names the watermark settings.
PREVIEW = ('picture', C(2039, I + 'BASIC_STATIC_PREVIEW', PICTURE, extra='kWatermarkPreviewSymbols'), 76, 58)
PAGES = [
    # ---- document sheet ------------------------------------------------------------------
    # 0x10: the tab is also a page of the preset sheet that the Change button opens.
    Page(1001, 'ZKT_IDD_PRESET', 'Presets', 0x1, [
        ('tall', C(2001, I + 'PRESET_ICONLIST', PRESETLIST), 6),
        ('row', 'Preset name:', C(2408, I + 'PRESET_EDIT_PRESETNAME', EDIT)),
        ('buttons', C(2003, I + 'PRESET_BUTTON_CHANGE', BUTTON, 'Change...'),
         C(2002, I + 'PRESET_BUTTON_MAINTENANCE', BUTTON, 'Edit...'),
         C(3010, I + 'PRESET_BUTTON_UTILITY', BUTTON, 'Utility...')),
        ('group', 'Settings of the preset', [
            ('cols', [
                ('row', 'Paper size:', C(2017, I + 'PRESET_CHOICE_PAPERSIZE', COMBO)),
                ('row', 'Print size:', C(2023, I + 'PRESET_CHOICE_PRINTSIZE', COMBO)),
                ('row', 'Source:', C(2007, I + 'PRESET_CHOICE_SOURCETRAY', COMBO)),
                ('row', 'Media:', C(2009, I + 'PRESET_CHOICE_MEDIATYPE', COMBO)),
                ('row', 'Output:', C(2011, I + 'PRESET_CHOICE_OUTPUT', COMBO)),
            ], [
                ('row', 'Colour:', C(2013, I + 'PRESET_CHOICE_COLOR', COMBO)),
                ('row', 'Print type:', C(2032, I + 'PRESET_CHOICE_PRINTTYPE', COMBO, flags=0x100000)),
                ('row', 'Billing:', C(3240, I + 'PRESET_STATUS_BILLINGCODE', LABEL, style=SUNKEN)),
                ('row', None, C(2033, I + 'PRESET_BUTTON_PRINTTYPE', BUTTON, 'Details...'),
                 C(2034, I + 'PRESET_BUTTON_DEFAULT', BUTTON, 'Defaults')),
            ]),
        ]),
    ]),
    Page(1002, 'ZKT_IDD_BASIC', 'Basic', 0x11, [
        preset_area(I + 'BASIC', 2036, 2388, 2037, 2038),
        ('cols', [
            ('row', 'Paper size:', C(2017, I + 'PRESET_CHOICE_PAPERSIZE', COMBO, refresh=1),
             C(SUB + 0, I + 'INIT_BUTTON_FREESIZE', BUTTON, 'Custom...', w=36)),
            ('row', 'Print size:', C(2053, I + 'PRESET_CHOICE_PRINTSIZE', COMBO, refresh=1)),
            ('row', 'Scaling:', C(2070, I + 'BASIC_CHOICE_SCALE_TYPE', COMBO, refresh=4)),
            spin_row('Scale (%):', C(None, I + 'BASIC_EDIT_SCALE', NUMBER), I + 'BASIC_SPIN_SCALE'),
            spin_row('Copies:', C(None, I + 'BASIC_EDIT_COPIES', NUMBER), I + 'BASIC_SPIN_COPIES'),
            ('group', 'Orientation', [
                ('radios', C(2026, 'ZKT_RADIOLIST_2', RADIO, 'Portrait'),
                 C(2027, 'ZKT_RADIOLIST_2', RADIO, 'Landscape')),
            ]),
        ], [
            ('row', 'Source:', C(2007, I + 'PRESET_CHOICE_SOURCETRAY', COMBO)),
            ('row', 'Media:', C(2064, I + 'PRESET_CHOICE_MEDIATYPE', COMBO)),
            ('row', 'Output:', C(2066, I + 'PRESET_CHOICE_OUTPUT', COMBO)),
            ('row', 'Colour:', C(2044, I + 'PRESET_CHOICE_COLOR', COMBO)),
            ('row', 'Print type:', C(2041, I + 'PRESET_CHOICE_PRINTTYPE', COMBO, flags=0x100000)),
            ('row', 'Billing:', C(3238, I + 'BASIC_STATUS_BILLINGCODE', LABEL, style=SUNKEN)),
            ('row', None, C(2042, I + 'BASIC_BUTTON_PRINT_TYPE', BUTTON, 'Details...'),
             C(None, I + 'BASIC_BUTTON_DEFAULT', BUTTON, 'Defaults')),
        ]),
        PREVIEW,
    ]),
    Page(1003, 'ZKT_IDD_EDIT', 'Layout', 0x11, [
        preset_area(I + 'EDIT', 2078, 2389, 2079, 2080),
        ('cols', [
            ('check', C(None, I + 'EDIT_CHOICE_DUPLEX', CHECK, 'Print on both sides', lock='rdmLock000InfoBitDuplex')),
            ('tall', C(2085, I + 'EDIT_CHOICE_DUPLEX_TYPE', OWNERLIST, flags=0x8000000), 4),
            ('check', C(None, I + 'EDIT_CHOICE_NUP', CHECK, 'Pages per sheet')),
            ('row', 'Layout:', C(2083, I + 'EDIT_CHOICE_NUP_KIND', COMBO)),
            ('tall', C(2087, I + 'EDIT_CHOICE_NUP_TYPE', OWNERLIST, flags=0x8000000), 3),
            ('row', 'Margin:', C(None, I + 'EDIT_EDIT_MARGIN', NUMBER, flags=LENGTH),
             C(SUB + 1, I + 'FINISH_BUTTON_MARGIN', BUTTON, 'Margins...', w=44)),
        ], [
            ('check', C(2088, I + 'EDIT_CHOICE_STAMP', CHECK, 'Stamp')),
            ('row', 'Stamp:', C(2089, I + 'EDIT_CHOICE_STAMP_TYPE', COMBO)),
            ('row', None, C(2090, I + 'EDIT_BUTTON_STAMP', BUTTON, 'Edit...'),
             C(2406, I + 'EDIT_BUTTON_STAMP_DEL', BUTTON, 'Delete')),
            ('row', None, C(2091, I + 'EDIT_BUTTON_CHARSTAMP', BUTTON, 'Text...'),
             C(2092, I + 'EDIT_BUTTON_IMAGESTAMP', BUTTON, 'Image...')),
            ('row', None, C(2407, I + 'EDIT_BUTTON_OVERLAY', BUTTON, 'Overlay...'),
             C(2093, I + 'EDIT_BUTTON_DEFAULT', BUTTON, 'Defaults')),
            ('check', C(None, I + 'EDIT_CHOICE_ILLEGALCOPY_PROTECT', CHECK, 'Copy protection')),
            PREVIEW,
        ]),
    ]),
    Page(1004, 'ZKT_IDD_FINISH', 'Finishing', 0x11, [
        preset_area(I + 'FINISH', 2095, 2390, 2096, 2097),
        ('cols', [
            ('check', named(CID['kFinishChoiceSort'], I + 'FINISH_CHOICE_SORT', CHECK, 'Collate')),
            ('check', C(2101, I + 'FINISH_CHOICE_STAPLE', CHECK, 'Staple')),
            ('tall', C(2100, I + 'FINISH_CHOICE_STAPLE_TYPE', OWNERLIST, flags=0x10000 | 0x8000000), 3),
            PREVIEW,
        ], [
            ('check', named(CID['kFinishChoicePunch'], I + 'FINISH_CHOICE_PUNCH', CHECK, 'Punch')),
            ('tall', C(2102, I + 'FINISH_CHOICE_PUNCH_TYPE', OWNERLIST, flags=0x20000 | 0x8000000), 3),
            ('check', C(None, I + 'FINISH_CHOICE_Z_FOLD', CHECK, 'Z-fold')),
        ]),
        ('buttons', C(SUB + 2, I + 'FINISH_BUTTON_PERFECTBIND', BUTTON, 'Perfect binding...', w=66),
         C(2107, I + 'FINISH_BUTTON_FOLDING', BUTTON, 'Folding...'),
         C(None, I + 'FINISH_BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ]),
    Page(1042, 'ZKT_IDD_CVRMARK', 'Covers', 0x11, [
        preset_area(I + 'CVRMARK', 2713, 2733, 2714, 2715),
        ('row', None, C(None, I + 'BASIC_CHOICE_COVER2', CHECK, 'Front cover'),
         C(None, I + 'CVRMARK_BUTTON_COVER', BUTTON, 'Settings...', w=60)),
        ('row', None, C(None, I + 'CVRMARK_CHOICE_BACKCOVER', CHECK, 'Back cover'),
         C(None, I + 'CVRMARK_BUTTON_BACKCOVER', BUTTON, 'Settings...', w=60)),
        ('row', None, C(2726, I + 'CVRMARK_CHOICE_CHAPTER', CHECK, 'Chapters'),
         C(None, I + 'CVRMARK_BUTTON_CHAPTER', BUTTON, 'Settings...', w=60)),
        ('tall', C(2813, I + 'CVRMARK_CHOICE_CHAPTERLIST', OWNERLIST), 3),
        ('row', None, C(None, I + 'BASIC_CHOICE_MARKPAPER2', CHECK, 'Slip sheets'),
         C(None, I + 'CVRMARK_BUTTON_MARKPAPER', BUTTON, 'Settings...', w=60)),
        ('buttons', C(None, I + 'CVRMARK_BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ]),
    Page(1006, 'ZKT_IDD_PRINTQUALITY', 'Quality', 0x1, [
        ('group', 'Print mode', [
            ('radios', C(2122, 'ZKT_RADIOLIST_3', RADIO, 'Standard'), C(2126, 'ZKT_RADIOLIST_3', RADIO, 'Photo')),
            ('radios', C(2127, 'ZKT_RADIOLIST_3', RADIO, 'Graphics'), C(2128, 'ZKT_RADIOLIST_3', RADIO, 'CAD')),
        ]),
        ('group', 'Balance', [
            ('radios', C(2131, 'ZKT_RADIOLIST_4', RADIO, 'Fine'), C(2132, 'ZKT_RADIOLIST_4', RADIO, 'Fast')),
        ]),
        ('check', C(2133, I + 'PRINTQUALITY_CHOICE_USER', CHECK, 'Use a quality set of my own')),
        ('tall', C(2134, I + 'PRINTQUALITY_CHOICE_USER_TYPE', OWNERLIST, flags=0x4000000), 3),
        ('buttons', C(SUB + 3, I + 'USER_QUALITY_STATIC_ICMMODE', BUTTON, 'Colour matching...', w=70),
         C(2136, I + 'PRINTQUALITY_BUTTON_USER', BUTTON, 'Settings...'),
         C(None, I + 'PRINTQUALITY_BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ]),
    Page(1005, 'ZKT_IDD_OTHERS', 'Others', 0x11, [
        preset_area(I + 'OTHERS', 2109, 2391, 2114, 2115),
        ('check', C(None, I + 'OTHERS_CHOICE_REVERSAL', CHECK, 'Print in reverse order'),
         # The engine's rule hides this box whenever the model describes EMF
         # spooling, which every merge turns on.
         named(CID['kOthersChoiceEmfSpool'], I + 'OTHERS_CHOICE_EMFSPOOL', CHECK, 'Spool in EMF'),
         C(None, I + 'OTHERS_CHOICE_APPLICATIONSORT', CHECK, 'Let the application collate')),
        ('row', 'Emulation:', C(2117, I + 'OTHERS_CHOICE_EMULATION', COMBO)),
        ('group', 'Settings file', [
            ('buttons', C(3241, I + 'OTHERS_BUTTON_SAVE', BUTTON, 'Save...'),
             C(3242, I + 'OTHERS_BUTTON_RESTORE', BUTTON, 'Restore...')),
        ]),
        ('buttons', C(None, I + 'OTHERS_BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ]),
    # ---- device sheet ----------------------------------------------------------------------
    Page(4019, 'ZKT_IDD_ADVANCED', 'Advanced', 0x2, [
        ('group', 'Authentication', [
            ('check', C(2985, I + 'ADVANCED_CHOICE_AUTHENTICATION', CHECK, 'Ask for a user name and password'),
             C(2986, I + 'ADVANCED_CHOICE_NETWORK', CHECK, 'Use a network key')),
            ('row', 'Network key:', C(2988, I + 'ADVANCED_EDIT_NETWORK_KEY', EDIT, style=PASSWORD, flags=0x800000)),
            ('buttons', C(SUB + 4, I + 'INIT_BUTTON_AUTHENTICATION', BUTTON, 'Authentication...', w=64),
             C(SUB + 5, I + 'INIT_BUTTON_USERCODE', BUTTON, 'User code...')),
        ]),
        ('check', C(None, I + 'ADVANCED_CHOICE_APPLICATION_STATUS_CHANGE', CHECK, 'Applications may change the status'),
         C(None, I + 'ADVANCED_CHOICE_REDUCE_FONT', CHECK, 'Reduce fonts')),
        ('buttons', C(SUB + 6, I + 'PRESET_BUTTON_INIT', BUTTON, 'Configuration...', w=64),
         C(SUB + 7, I + 'ADVANCED_BUTTON_PRINTPOST', BUTTON, 'Print-post trays...', w=72),
         C(SUB + 8, I + 'ADVANCED_BUTTON_TTFMOD', BUTTON, 'Font substitution...', w=80)),
        ('buttons', C(2112, I + 'INIT_BUTTON_OPTION', BUTTON, 'Options...'),
         C(None, I + 'ADVANCED_BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ]),
    # ---- dialogs ---------------------------------------------------------------------------
    Page(1007, 'ZKT_IDD_MAINTENANCE', 'Presets', 0, [
        ('cols', [
            ('tall', C(2139, I + 'MAINTENANCE_ICONLIST', OWNERLIST), 8),
        ], [
            ('row', 'Name:', C(2145, I + 'MAINTENANCE_EDIT_PRESETNAME', EDIT)),
            ('text', 'Comment:'),
            ('tall', C(2146, I + 'MAINTENANCE_EDIT_HELP', EDIT, style=MULTILINE), 3),
            ('row', None, C(2142, I + 'MAINTENANCE_BUTTON_PRESET_LOAD', BUTTON, 'Load'),
             C(2705, I + 'MAINTENANCE_BUTTON_PRESET_SAVE', BUTTON, 'Save')),
            ('row', None, C(2140, I + 'MAINTENANCE_BUTTON_PRESET_DELETE', BUTTON, 'Delete'),
             C(2141, I + 'MAINTENANCE_BUTTON_REFRESH', BUTTON, 'Refresh')),
            ('row', None, C(2143, I + 'MAINTENANCE_BUTTON_MOVEBACK', BUTTON, 'Up'),
             C(2144, I + 'MAINTENANCE_BUTTON_MOVENEXT', BUTTON, 'Down')),
        ]),
        ('tall', C(2148, I + 'MAINTENANCE_STATUS', EDIT, style=MULTILINE | READONLY, extra='kPresetSummaryLines'), 4),
    ], buttons=[C(8, 'ZKT_IDD_MAINTENANCE_CLOSE', BUTTON, 'Close'), C(9, 'ZKT_IDD_MAINTENANCE_HELP', BUTTON, 'Help')],
        size=(300, None)),
    Page(1032, 'ZKT_IDD_DIALOG_SAVE_PRESET', 'Save preset', 0, [
        ('row', 'Preset name:', C(2452, I + 'SAVE_PRESET_EDIT_PRESETNAME', EDIT)),
        ('text', 'Comment:'),
        ('tall', C(2453, I + 'SAVE_PRESET_EDIT_HELP', EDIT, style=MULTILINE), 3),
    ], buttons=dialog_buttons('ZKT_IDD_DIALOG_SAVE_PRESET'), size=(230, None)),
]


def dialog(pid, name, title, body, width=240, **kw):
    PAGES.append(Page(pid, name, title, 0, body, buttons=dialog_buttons(name, **kw), size=(width, None)))


Q = I + 'USER_QUALITY_'
dialog(1009, 'ZKT_IDD_TTF', 'Font substitution', [
    ('hidden', C(2380, I + 'TTF_CHOICE_TTF', LABEL), C(2382, I + 'TTF_CHOICE_DEVICEFONT', LABEL)),
    ('text', 'TrueType fonts:'),
    ('tall', C(2385, I + 'TTF_SELECT_TTF', OWNERLIST, flags=0x4000000), 5),
    ('row', 'Selected:', C(2383, I + 'TTF_STATIC_TTF', LABEL)),
    ('text', 'Printer fonts:'),
    ('tall', C(2384, I + 'TTF_STATIC_DEVICE', OWNERLIST, flags=0x4000000), 3),
    ('buttons', C(2386, I + 'TTF_BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
dialog(1010, 'ZKT_IDD_DIALOG_INIT', 'Printer configuration', [
    ('row', 'Print area:', C(2152, I + 'INIT_CHOICE_PRINTAREA', COMBO)),
    ('group', 'Paper in the trays', [
        ('row', 'Tray 1:', C(2410, I + 'INIT_STATIC_TRAY1', LABEL)),
        ('row', 'Tray 2:', C(2412, I + 'INIT_STATIC_TRAY2', LABEL)),
        ('row', 'Tray 3:', C(2413, I + 'INIT_STATIC_TRAY3', LABEL)),
        ('row', 'Tray 4:', C(2538, I + 'INIT_STATIC_TRAY4', LABEL)),
        ('row', 'Tray 5:', C(2566, I + 'INIT_STATIC_TRAY5', LABEL)),
        ('row', 'Large tray:', C(2539, I + 'INIT_STATIC_LCTTRAY', LABEL)),
        # The summary's tray table has the manual-tray label show the
        # multi-purpose tray's paper and the multi-purpose label the bypass
        # tray's: the captions say what each shows.
        ('row', 'Multi-purpose tray:', C(2411, I + 'INIT_STATIC_MANUALTRAY', LABEL)),
        ('row', 'Bypass tray:', C(2540, I + 'INIT_STATIC_MULTITRAY', LABEL)),
        ('row', 'Tray 5 (second):', C(2770, I + 'INIT_STATIC_NTRAY5', LABEL)),
    ]),
    ('group', 'Show the settings as', [
        ('radios', C(2514, 'ZKT_RADIOLIST_12', RADIO, 'Presets'), C(2515, 'ZKT_RADIOLIST_12', RADIO, 'Tabs')),
    ]),
    ('row', 'User ID:', C(2241, I + 'PRINTTYPE_EDIT_USERID', EDIT)),
    # its text (A4 on Letter or Letter on A4) follows the region when it paints
    ('row', None, C(2877, I + 'INIT_CHOICE_A4FIT', LABEL, 'Print A4 on Letter paper')),
    ('row', None, C(2112, I + 'INIT_BUTTON_OPTION', BUTTON, 'Options...'),
     C(2160, I + 'INIT_BUTTON_ACTION', BUTTON, 'Query printer'),
     C(2570, I + 'INIT_BUTTON_USERCODE', BUTTON, 'User code...')),
], width=260)
dialog(1011, 'ZKT_IDD_DIALOG_OPTION', 'Installable options', [
    ('tall', C(2164, I + 'OPTION_CHOICE_OPTION', OWNERLIST, flags=0x4000000), 4),
    ('tall', C(2166, I + 'OPTION_CHOICE_SOURCE', LISTVIEW), 5),
    ('row', 'Paper size:', C(2168, I + 'OPTION_CHOICE_PAPERSIZE', OWNERCOMBO)),
    ('row', 'Media type:', C(2170, I + 'OPTION_CHOICE_PAPERMEDIA', OWNERCOMBO)),
    ('group', 'Paper orientation', [
        ('radios', C(2173, 'ZKT_RADIOLIST_5', RADIO, 'Portrait'), C(2175, 'ZKT_RADIOLIST_5', RADIO, 'Landscape')),
    ]),
    ('check', C(2551, I + 'OPTION_CHOICE_TRAYLOCK', CHECK, 'Lock the tray')),
    ('buttons', C(2176, I + 'OPTION_BUTTON_DEFAULT', BUTTON, 'Defaults')),
], width=260)
dialog(1013, 'ZKT_IDD_DIALOG_UNIT', 'Unit', [
    ('group', 'Unit', [
        ('radios', C(2182, 'ZKT_RADIOLIST_6', RADIO, 'Millimetres'), C(2183, 'ZKT_RADIOLIST_6', RADIO, 'Inches')),
    ]),
], width=180)
F = I + 'FREESIZE_'
dialog(1017, 'ZKT_IDD_DIALOG_FREESIZE', 'Custom paper sizes', [
    ('cols', [
        ('tall', C(2364, F + 'CHOICE_ENTRY', OWNERLIST), 8),
    ], [
        ('row', 'Name:', C(2365, F + 'EDIT_NAME', EDIT)),
        ('row', 'Length:', C(2220, F + 'EDIT_LENGTH_MM', NUMBER, flags=LENGTH),
         C(2221, F + 'SPIN_LENGTH_MM', SPIN, w=10)),
        ('row', 'Width:', C(2224, F + 'EDIT_WIDTH_MM', NUMBER, flags=LENGTH),
         C(2225, F + 'SPIN_WIDTH_MM', SPIN, w=10)),
        ('row', 'Tray:', C(2217, F + 'CHOICE_SOURCETRAY', COMBO)),
        ('group', 'Orientation', [
            ('radios', C(2679, 'ZKT_RADIOLIST_18', RADIO, 'Portrait'), C(2680, 'ZKT_RADIOLIST_18', RADIO, 'Landscape')),
        ]),
        ('row', None, C(None, F + 'BUTTON_UNIT', BUTTON, 'Unit...'), C(2227, F + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ]),
], width=300)
FI = I + 'FREE_'
dialog(1041, 'ZKT_IDD_DIALOG_FREESIZE_INPUT', 'Custom size', [
    ('row', 'Length:', C(2682, FI + 'EDIT_LENGTH1', NUMBER, flags=LENGTH), C(2685, FI + 'SPIN_LENGTH1', SPIN, w=10)),
    ('row', 'Width:', C(2689, FI + 'EDIT_WIDTH1', NUMBER, flags=LENGTH), C(2692, FI + 'SPIN_WIDTH1', SPIN, w=10)),
    ('row', 'Tray:', C(2697, FI + 'CHOICE_SOURCETRAY', COMBO)),
    ('group', 'Orientation', [
        ('radios', C(2701, 'ZKT_RADIOLIST_19', RADIO, 'Portrait'), C(2702, 'ZKT_RADIOLIST_19', RADIO, 'Landscape')),
    ]),
    ('buttons', C(SUB + 9, FI + 'BUTTON_FREESIZE', BUTTON, 'Custom sizes...', w=60),
     C(None, FI + 'BUTTON_UNIT', BUTTON, 'Unit...'), C(2704, FI + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
PT = I + 'PRINTTYPE_'
dialog(1019, 'ZKT_IDD_DIALOG_PRINTTYPE', 'Print type', [
    ('row', 'User ID:', C(2241, PT + 'EDIT_USERID2', EDIT)),
    ('row', 'File name:', C(2243, PT + 'EDIT_NAME', EDIT, flags=0x800000)),
    ('row', 'Password:', C(2245, PT + 'EDIT_PASSWORD', EDIT, style=PASSWORD)),
    ('row', 'Stored password:', C(2533, PT + 'EDIT_PASSWORD_STORED', EDIT, style=PASSWORD)),
    ('row', 'Owner:', C(2423, PT + 'EDIT_OWNER', EDIT, flags=0x800000)),
    ('row', 'Document:', C(2532, PT + 'EDIT_DOCUMENT', EDIT, flags=0x800000)),
    ('row', 'Billing code:', C(3235, PT + 'EDIT_BILLINGCODE', EDIT, flags=0x800000)),
    ('buttons', named(CID['kPrintTypeButtonDefault'], PT + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
dialog(1021, 'ZKT_IDD_DIALOG_USER_PQC', 'Quality settings', [
    ('row', 'Name:', C(2281, Q + 'EDIT_NAME', EDIT)),
    ('row', 'Mode:', C(2632, Q + 'CHOICE_MODE', COMBO)),
    ('row', 'Dithering:', C(2258, Q + 'CHOICE_DITHERING', COMBO)),
    ('row', 'Colour matching:', C(2256, Q + 'CHOICE_ICMMODE', COMBO)),
    ('row', 'Colour mode:', C(2260, Q + 'CHOICE_GLAYMODE', COMBO)),
    ('row', 'Intent:', C(2574, I + 'ICM_CHOICE_INTENT', COMBO)),
    ('check', C(2820, I + 'USER_OTHERS_CHOICE_COLORREVISION', CHECK, 'Colour revision')),
    ('buttons', C(None, Q + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
SC = I + 'STAMP_CHAR_'
dialog(1022, 'ZKT_IDD_DIALOG_STAMP_CHAR', 'Text stamp', [
    ('row', 'Name:', C(2310, SC + 'EDIT_NAME', EDIT)),
    ('row', 'Text:', C(2312, SC + 'EDIT_CHAR', EDIT)),
    ('row', 'Font:', C(2314, SC + 'CHOICE_FONT', COMBO)),
    ('row', 'Colour:', C(None, SC + 'CHOICE_COLOR', COMBO)),
    ('row', 'Position:', C(None, SC + 'CHOICE_POSITION', COMBO)),
    ('row', 'Size:', C(None, SC + 'EDIT_SIZE', NUMBER, w=40), C(None, SC + 'SCROLLBAR_SIZE', SCROLL)),
    ('buttons', C(2330, SC + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
SI = I + 'STAMP_IMAGE_'
dialog(1023, 'ZKT_IDD_DIALOG_STAMP_IMAGE', 'Image stamp', [
    ('row', 'Name:', C(2339, SI + 'EDIT_NAME', EDIT)),
    ('row', 'File:', C(2341, SI + 'EDIT_FILE', EDIT, flags=0x400000),
     C(None, SI + 'BUTTON_REFERENCE', BUTTON, 'Browse...', w=50)),
    ('row', 'Position:', C(None, SI + 'CHOICE_POSITION', COMBO)),
    ('buttons', C(2347, SI + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
dialog(1025, 'ZKT_IDD_DIALOG_VERSION', 'About', [
    ('row', 'Driver version:', C(2815, I + 'VERSION_EDIT_DRIVER_VERSION', EDIT, style=READONLY)),
    ('row', 'User code:', C(2361, I + 'VERSION_EDIT_USERCODE', EDIT, style=READONLY)),
], cancel=False, help=False)
dialog(1033, 'ZKT_IDD_DIALOG_SAVE_USER', 'Save quality settings', [
    ('row', 'Name:', C(2455, I + 'SAVE_USER_EDIT_NAME', EDIT)),
    ('tall', C(2457, I + 'SAVE_USER_CHOICE_USER_TYPE', OWNERLIST, flags=0x8000000), 4),
])
OV = I + 'OVERLAY_'
dialog(1037, 'ZKT_IDD_DIALOG_OVERLAY', 'Overlay', [
    ('row', 'Name:', C(2584, OV + 'EDIT_NAME', EDIT)),
    ('row', 'File:', C(2586, OV + 'EDIT_FILE', EDIT, flags=0x400000),
     C(None, OV + 'BUTTON_REFERENCE', BUTTON, 'Browse...', w=50)),
    ('check', C(None, OV + 'CHOICE_FRONT', CHECK, 'In front of the text')),
    ('buttons', C(2581, OV + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
BAL = [('Brightness:', 2263, 2264, 'BRIGHTNESS'), ('Contrast:', 2266, 2267, 'CONTRAST'),
       ('Saturation:', 2269, 2270, 'SATURATION'), ('Red:', 2272, 2273, 'COLORBALANCER'),
       ('Green:', 2274, 2275, 'COLORBALANCEG'), ('Blue:', 2276, 2277, 'COLORBALANCEB')]
dialog(1038, 'ZKT_IDD_DIALOG_USER_BALANCE', 'Colour balance', [
    ('cols', [
        ('tall', C(2249, Q + 'SAMPLE', PICTURE, extra='kColourBalanceControls'), 6),
    ], [
        ('row', label, C(edit, Q + 'EDIT_' + s, NUMBER, w=28),
         C(bar, Q + 'SCROLLBAR_' + s, OWNERSCROLL, flags=0x200000, extra='kBalanceScrollSteps[%d]' % n))
        for n, (label, bar, edit, s) in enumerate(BAL)
    ]),
], width=300)
dialog(1039, 'ZKT_IDD_DIALOG_INPUT_HFSTRING', 'Header and footer text', [
    ('row', 'Text:', C(2667, I + 'INPUT_HF_EDIT_STRING', EDIT, flags=0x800000)),
], help=False)
CH_ = I + 'CHAPTER_'
dialog(1044, 'ZKT_IDD_DIALOG_CHAPTER', 'Chapters', [
    ('row', 'Page:', C(2776, CH_ + 'PAGE', EDIT)),
    ('row', 'Kind:', C(None, CH_ + 'CHOICE_KIND', COMBO)),
    ('row', 'Tray:', C(2771, CH_ + 'CHOICE_TRAY', COMBO)),
    ('row', 'Print:', C(None, CH_ + 'CHOICE_PRINT', COMBO)),
    ('row', None, C(2792, CH_ + 'BUTTON_ADD', BUTTON, 'Add', w=50, refresh=300)),
    ('tall', C(2800, CH_ + 'CHOICE_CHAPTER', OWNERLIST), 4),
    # The chosen tray with its paper (2462) and its name (2463); the two
    # labels of the module's other tray captions stay out of sight, as they
    # name no tray of their own.
    ('hidden', C(2772, CH_ + 'STATIC_TRAY', LABEL), C(2782, CH_ + 'STATIC_PRINT', LABEL)),
    ('row', None, C(2462, CH_ + 'STATIC_TRAY1_COVER', LABEL), C(2463, CH_ + 'STATIC_TRAY2_COVER', LABEL)),
    ('row', None, C(2802, CH_ + 'BUTTON_DELL', BUTTON, 'Delete', refresh=301),
     C(2803, CH_ + 'BUTTON_DELLALL', BUTTON, 'Delete all', refresh=302)),
], width=260)
# The print type's confirmation and the hidden functions.
dialog(4005, 'ZKT_IDD_DIALOG_PASSWORD_INPUT', 'Confirm password', [
    ('text', 'Type the password again.'),
    ('row', 'Password:', C(2527, I + 'PASSWORD_INPUT_EDIT_PASSWORD', EDIT, style=PASSWORD)),
], help=False)
dialog(1065, 'ZKT_IDD_DIALOG_HIDDEN_FUNC', 'Hidden functions', [
    ('check', C(None, 'ZKT_HiddenFunc35', CHECK, 'Keep stored job files')),
    ('check', C(None, 'ZKT_HiddenFunc36', CHECK, 'Keep device files')),
    ('check', C(None, 'ZKT_HiddenFunc37', CHECK, 'Limit the disk space')),
], help=False)
dialog(4029, 'ZKT_IDD_DIALOG_DISKLIMIT', 'Disk limit', [
    ('row', 'Disk space:', C(3110, I + 'DISKLIMIT_EDIT_DISKLIMIT', NUMBER, w=40)),
], help=False)
UT = I + 'USER_TTF_'
dialog(4004, 'ZKT_IDD_DIALOG_USER_TTF', 'TrueType fonts', [
    ('group', 'Send TrueType fonts as', [
        ('radios', C(2284, 'ZKT_RADIOLIST_8', RADIO, 'Best'), C(2285, 'ZKT_RADIOLIST_8', RADIO, 'Bitmap'),
         C(2286, 'ZKT_RADIOLIST_8', RADIO, 'Table')),
    ]),
    ('hidden', C(2289, I + 'TTF_CHOICE_TTF2', LABEL), C(2290, I + 'TTF_CHOICE_DEVICEFONT2', LABEL)),
    ('text', 'TrueType fonts:'),
    ('tall', C(2385, UT + 'SELECT_TTF', OWNERLIST, flags=0x4000000), 4),
    ('row', 'Selected:', C(2291, UT + 'STATIC_TTF', LABEL)),
    ('text', 'Printer fonts:'),
    ('tall', C(2384, UT + 'STATIC_DEVICE', OWNERLIST, flags=0x4000000), 3),
    ('buttons', C(2287, UT + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
CP = I + 'ILLEGALCOPY_PROTECT_'
dialog(4017, 'ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT', 'Copy protection', [
    ('check', C(None, CP + 'CHOICE_COPY_GUARD', CHECK, 'Copy guard')),
    ('row', 'Pattern:', C(2941, CP + 'CHOICE_PATTERN', OWNERLIST, flags=0x8000000)),
    ('row', 'Colour:', C(None, CP + 'CHOICE_COLOR', COMBO)),
    ('row', 'Density:', C(2935, CP + 'EDIT_DENSITY', NUMBER, w=28, flags=0x200000),
     C(None, CP + 'SCROLLBAR_DENSITY', OWNERSCROLL, extra='kScrollStepsCopyProtectDensity')),
    ('row', 'Text:', C(None, CP + 'EDIT_CHAR', EDIT)),
    ('row', 'Font:', C(2948, CP + 'CHOICE_FONT', COMBO)),
    ('buttons', C(2973, CP + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
], width=260)
D = I + 'DENSITY_'
dialog(4024, 'ZKT_IDD_DIALOG_DENSITY', 'Density', [
    ('row', 'Adjust:', C(3029, D + 'CHOICE_TYPE_DENSITY', COMBO)),
    ('row', 'Text:', C(3031, D + 'EDIT_TEXT', NUMBER, w=28, flags=0x200000), C(3032, D + 'SCROLLBAR_TEXT', OWNERSCROLL, extra='kScrollStepsPlain')),
    ('row', 'Line art:', C(3034, D + 'EDIT_LINE', NUMBER, w=28, flags=0x200000), C(3035, D + 'SCROLLBAR_LINE', OWNERSCROLL, extra='kScrollStepsPlain')),
    ('row', 'Photo:', C(3037, D + 'EDIT_PHOTO', NUMBER, w=28, flags=0x200000), C(3038, D + 'SCROLLBAR_PHOTO', OWNERSCROLL, extra='kScrollStepsPlain')),
    ('buttons', C(None, D + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])
dialog(4027, 'ZKT_IDD_DIALOG_VERSION2', 'About', [
    ('tall', C(3086, I + 'VERSION2_STATUS_LIST', EDIT, style=MULTILINE | READONLY, extra='kVersionSummaryLines'), 8),
], cancel=False, help=False)
dialog(1020, 'ZKT_IDD_DIALOG_STATUS', 'Quality status', [
    ('tall', C(2248, I + 'STATUS_LIST', EDIT, style=MULTILINE | READONLY, extra='kStatusSummaryLines'), 12),
], cancel=False, help=False, width=260)
L = I + 'LIMITATION_'
dialog(4031, 'ZKT_IDD_DIALOG_LIMITATION', 'Limitations', [
    ('row', None, C(3141, L + 'CHOICE_SOURCETRAY', CHECK, 'Paper source'), C(3142, L + 'EDIT_SOURCETRAY', LABEL, style=SUNKEN)),
    ('row', None, C(3143, L + 'CHOICE_PRINT_TYPE', CHECK, 'Print type'), C(3144, L + 'EDIT_PRINT_TYPE', LABEL, style=SUNKEN)),
    ('row', None, C(3145, L + 'CHOICE_MEDIATYPE', CHECK, 'Media type'), C(3146, L + 'EDIT_MEDIATYPE', LABEL, style=SUNKEN)),
    ('row', None, C(3147, L + 'CHOICE_RESOLUTION', CHECK, 'Resolution'), C(3148, L + 'CHOICE_COMBO_RESOLUTION', COMBO)),
    ('row', None, C(3149, L + 'CHOICE_NUP', CHECK, 'Pages per sheet'), C(3150, L + 'EDIT_NUP', LABEL, style=SUNKEN)),
    ('check', C(3151, L + 'CHOICE_NUP_ALL_EFFECTIVELY', CHECK, 'Pages per sheet for every document'),
     C(3152, L + 'CHOICE_DUPLEX', CHECK, 'Both sides'), C(3233, L + 'CHOICE_MARGIN', CHECK, 'Margins')),
    ('row', None, C(3153, L + 'CHOICE_COLOR', CHECK, 'Colour'), C(3154, L + 'EDIT_COLOR', LABEL, style=SUNKEN)),
    ('check', C(3156, L + 'CHOICE_DOCUMENT_DEFAULT', CHECK, 'Apply to the document defaults')),
    ('buttons', C(3157, L + 'BUTTON_STATUS', BUTTON, 'Status...'), C(3158, L + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
], width=280)
dialog(4032, 'ZKT_IDD_DIALOG_LIMITATION_STATUS', 'Limitation status', [
    ('tall', C(3164, I + 'LIMITATION_STATUS_EDIT_LIST', EDIT, style=MULTILINE | READONLY,
               extra='kLimitationSummaryLines'), 12),
], cancel=False, help=False)
for pid, name, prefix, ids in ((4016, 'ZKT_IDD_MASTERPRINT', 'MASTERPRINT', (2921, 2924, 2922, 2923)),
                               (4030, 'ZKT_IDD_MASTERPRINT2', 'MASTERPRINT2', (3112, 3113, 3114, 3115))):
    PAGES.append(Page(pid, name, 'Master printing', 0, [
        preset_area(I + prefix, *ids),
        ('text', 'The printer model adds its master printing options here.'),
        ('buttons', C(None, I + prefix + '_BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ]))

# The print-post tray names: nine edits 2193, 2195, ... 2209, each with its label.
PP = I + 'PRINTPOST_'
dialog(1015, 'ZKT_IDD_DIALOG_PRINTPOST', 'Print-post trays', [
    ('text', 'Names of the output trays as the printer shows them:'),
] + [('row', 'Tray %d:' % n, C(2193 + 2 * (n - 1), PP + 'EDIT_TRAYNAME%d' % n, EDIT)) for n in range(1, 10)] + [
    ('buttons', C(None, PP + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
])

# The margin dialog: header and footer, the binding margins, and below the
# marker 3199 the edge, corner and creep groups, which the stamps module folds
# away at its opening (the dialog then ends at the marker and its buttons move up).
MG = I + 'MARGIN_'
HF = I + 'HF_'
MARGIN_FOLDED = [
    # The model binds no setting to these: they are shown as labels only.
    ('row', None, C(3181, MG + 'GROUP_EDGECORNER', LABEL, 'Edges and corners'),
     C(3182, MG + 'CHOICE_EDGE_CORNER', LABEL, 'Marks'), C(3183, MG + 'BMP_EDGECORNER', LABEL)),
    ('row', None, C(3184, MG + 'CHOICE_EDGECORNER', LABEL, style=SUNKEN),
     C(3185, MG + 'CHOICE_COMMBO_EDGECORNER', LABEL, style=SUNKEN)),
    ('row', None, C(3186, MG + 'CHOICE_CROPS', LABEL, 'Crop marks'),
     C(3187, MG + 'CHOICE_CROPS_FIRST_PAGE', LABEL, 'First page only')),
    ('row', None, C(3188, MG + 'GROUP_CREEP', LABEL, 'Creep'), C(3189, MG + 'BMP_CREEP', LABEL)),
    ('row', None, C(3190, MG + 'STATIC_CREEP_INSIDE_PAGE', LABEL, 'Inside:'),
     C(3191, MG + 'EDIT_CREEP_INSIDE_PAGE', LABEL, style=SUNKEN), C(3192, MG + 'SPIN_CREEP_INSIDE_PAGE', LABEL),
     C(3193, MG + 'STATIC_RANGE_CREEP_INSIDE_PAGE', LABEL)),
    ('row', None, C(3194, MG + 'STATIC_CREEP_OUTSIDE_PAGE', LABEL, 'Outside:'),
     C(3195, MG + 'EDIT_CREEP_OUTSIDE_PAGE', LABEL, style=SUNKEN), C(3198, MG + 'SPIN_CREEP_OUTSIDE_PAGE', LABEL),
     C(3209, MG + 'STATIC_RANGE_CREEP_OUTSIDE_PAGE', LABEL)),
]
PAGES.append(Page(1024, 'ZKT_IDD_DIALOG_MARGIN', 'Margins', 0, [
    ('group', 'Header and footer', [
        ('row', 'Font:', C(2647, HF + 'CHOICE_FONT', COMBO)),
        ('row', 'Size:', C(None, HF + 'EDIT_SIZE', NUMBER, w=40), C(None, HF + 'SCROLLBAR_SIZE', SCROLL)),
        ('check', C(None, HF + 'CHOICE_DATE', CHECK, 'Print the date'),
         C(None, HF + 'CHOICE_PAGE', CHECK, 'Print the page number')),
    ]),
    ('group', 'Binding margin', [
        ('row', 'Edge:', C(None, MG + 'CHOICE_POSITION', COMBO)),
        ('row', 'Width:', C(2352, MG + 'EDIT_MARGIN', NUMBER, flags=LENGTH), C(None, MG + 'SPIN_MARGIN', SPIN, w=10)),
        ('row', 'Top and bottom:', C(2355, MG + 'EDIT_MARGIN_TB', NUMBER, flags=LENGTH),
         C(None, MG + 'SPIN_MARGIN_TB', SPIN, w=10)),
        ('row', 'Front side:', C(2396, MG + 'EDIT_FACE_MM', NUMBER, flags=LENGTH),
         C(None, MG + 'SPIN_FACE_MM', SPIN, w=10)),
        ('row', 'Back side:', C(2605, MG + 'EDIT_BACK_MM', NUMBER, flags=LENGTH),
         C(None, MG + 'SPIN_BACK_MM', SPIN, w=10)),
    ]),
    ('row', None, C(2664, MG + 'STATIC_MARGIN_WIDTHRANGE', LABEL, 'Lengths in the unit chosen:'),
     C(2505, MG + 'BUTTON_UNIT', BUTTON, 'Unit...', w=50)),
    ('row', None, C(3199, MG + 'STATIC_POINT', LABEL)),
] + MARGIN_FOLDED, buttons=[C(2357, MG + 'BUTTON_DEFAULT', BUTTON, 'Defaults')] + dialog_buttons('ZKT_IDD_DIALOG_MARGIN'),
    size=(260, None)))

# Colour matching: the list of modes and profiles, and the add and modify dialogs
# of an entry (a name and a colour-profile file).
dialog(4010, 'ZKT_IDD_DIALOG_USER_ICMMODE', 'Colour matching', [
    ('row', 'Colour matching:', C(2256, I + 'USER_QUALITY_CHOICE_ICMMODE2', COMBO)),
    ('row', 'Method:', C(None, I + 'ICM_CHOICE_TYPE2', COMBO)),
    ('row', 'Intent:', C(2574, I + 'ICM_CHOICE_INTENT2', COMBO)),
    ('buttons', C(None, I + 'EDIT_BUTTON_ICMMODE_ADD', BUTTON, 'Add...', refresh=2),
     C(None, I + 'EDIT_BUTTON_ICMMODE_MOD', BUTTON, 'Change...'),
     C(None, I + 'EDIT_BUTTON_ICMMODE_DELL', BUTTON, 'Delete', refresh=112)),
    ('buttons', C(None, I + 'USER_QUALITY_ICMMODE_DEFAULT', BUTTON, 'Defaults')),
], width=260)
# The OK of the add dialog adds the entry and selects it; that of the modify
# dialog stores the fields over the selected entry.
for pid, name, title, suffix, stored in ((4011, 'ZKT_IDD_CMMADDPROFILE', 'Add colour profile', '', 123),
                                         (4012, 'ZKT_IDD_CMMMODPROFILE', 'Change colour profile', '2', 122)):
    buttons = dialog_buttons(name)
    buttons[0].refresh = stored
    PAGES.append(Page(pid, name, title, 0, [
        ('row', 'Name:', C(2823, I + 'CMM_EDIT_NAME' + suffix, EDIT)),
        ('row', 'Profile:', C(2825, I + 'CMM_EDIT_FILE' + suffix, EDIT),
         C(2826, I + 'CMM_BUTTON_REFERENCE' + suffix, BUTTON, 'Browse...', w=50)),
    ], buttons=buttons, size=(260, None)))

# The user code typed and confirmed.
dialog(1027, 'ZKT_IDD_DIALOG_USERCODE_INPUT', 'User code', [
    ('text', 'Type the user code (up to eight digits).'),
    ('row', 'User code:', C(None, I + 'USERCODE_INPUT_EDIT_USERCODE', EDIT, style=PASSWORD)),
], help=False)
PAGES.append(Page(1028, 'ZKT_IDD_DIALOG_USERCODE_CONFIRMATION', 'User code', 0, [
    ('text', 'Print with this user code?'),
], buttons=[C(6, 'ZKT_IDD_DIALOG_USERCODE_CONFIRMATION_YES', BUTTON, 'Yes'),
            C(7, 'ZKT_IDD_DIALOG_USERCODE_CONFIRMATION_NO', BUTTON, 'No')], size=(200, None)))

# Authentication: the user name and password, their confirmations and the
# network key's. Every secret is typed into a password edit.
AU = I + 'AUTHENTICATION_'
dialog(4022, 'ZKT_IDD_DIALOG_AUTHENTICATION', 'Authentication', [
    ('check', C(None, AU + 'CHOICE_AUTHENTICATION', CHECK, 'Authenticate at the printer')),
    ('row', 'User name:', C(3003, AU + 'EDIT_USER', EDIT)),
    ('row', 'Password:', C(3006, AU + 'EDIT_PASSWORD', EDIT, style=PASSWORD)),
    ('buttons', C(None, AU + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
], width=250)
dialog(4020, 'ZKT_IDD_DIALOG_ATPASSWORD_INPUT', 'Confirm password', [
    ('text', 'Type the password again.'),
    ('row', 'Password:', C(2996, I + 'ATPASSWORD_INPUT_EDIT_PASSWORD', EDIT, style=PASSWORD)),
], help=False)
dialog(4021, 'ZKT_IDD_DIALOG_NETWORK_KEY_INPUT', 'Confirm network key', [
    ('text', 'Type the network key again.'),
    ('row', 'Network key:', C(2999, I + 'NETWORK_KEY_INPUT_EDIT_KEY', EDIT, style=PASSWORD)),
], help=False)

# Perfect binding: the body's paper and the margins and cut positions, whose
# numeric edits the stamps module's margin handling serves.
PB = I + 'PERFECTBIND_'
dialog(4035, 'ZKT_IDD_DIALOG_PERFECTBIND', 'Perfect binding', [
    ('group', 'Body pages', [
        ('row', 'Paper size:', C(None, PB + 'EDIT_STATIC_PAPERSIZE', LABEL, style=SUNKEN)),
        ('row', 'Print size:', C(None, PB + 'CHOICE_PRINTSIZE', COMBO)),
        ('row', 'Binding edge:', C(None, PB + 'CHOICE_BINDPOSITION', COMBO)),
    ]),
    ('group', 'Margins', [
        ('row', 'Top and bottom:', C(3273, PB + 'EDIT_MARGIN_TB', NUMBER, flags=LENGTH),
         C(None, PB + 'SPIN_MARGIN_TB', SPIN, w=10)),
        ('row', 'Left and right:', C(3275, PB + 'EDIT_MARGIN_LR', NUMBER, flags=LENGTH),
         C(None, PB + 'SPIN_MARGIN_LR', SPIN, w=10)),
    ]),
    ('group', 'Cut positions', [
        ('row', 'Head:', C(3278, PB + 'EDIT_HEAD', NUMBER, flags=LENGTH), C(None, PB + 'SPIN_HEAD', SPIN, w=10)),
        ('row', 'Tail:', C(3280, PB + 'EDIT_TAIL', NUMBER, flags=LENGTH), C(None, PB + 'SPIN_TAIL', SPIN, w=10)),
        ('row', 'Fore edge:', C(3282, PB + 'EDIT_FORE', NUMBER, flags=LENGTH), C(None, PB + 'SPIN_FORE', SPIN, w=10)),
        ('row', 'Spine width:', C(3284, PB + 'EDIT_WIDTH', NUMBER, flags=LENGTH),
         C(None, PB + 'SPIN_WIDTH', SPIN, w=10)),
        ('row', 'Vertical cut:', C(3287, PB + 'EDIT_CUT_V', NUMBER, flags=LENGTH),
         C(None, PB + 'SPIN_CUT_V', SPIN, w=10)),
    ]),
    ('buttons', C(None, PB + 'BUTTON_UNIT', BUTTON, 'Unit...'), C(None, PB + 'BUTTON_DEFAULT', BUTTON, 'Defaults')),
], width=260)

# The front cover, back cover and slip sheet of the Covers tab: the tray the
# sheet comes from, its media type and what is printed on it.
for pid, name, title, prefix, tray, radios, choices in (
        (1030, 'ZKT_IDD_DIALOG_COVER', 'Front cover', 'COVER', 2440, 'ZKT_RADIOLIST_9',
         ((2431, 'Blank'), (2435, 'One side'), (2436, 'Both sides'))),
        (1043, 'ZKT_IDD_DIALOG_BACKCOVER', 'Back cover', 'BACKCOVER', 2752, 'ZKT_RADIOLIST_20',
         ((2747, 'Blank'), (2746, 'One side'), (2745, 'Both sides'))),
        (1031, 'ZKT_IDD_DIALOG_MARK', 'Slip sheets', 'MARK', 2443, 'ZKT_RADIOLIST_10',
         ((2447, 'Blank'), (2448, 'Printed')))):
    dialog(pid, name, title, [
        ('row', 'Tray:', C(tray, I + prefix + '_CHOICE_TRAY', COMBO)),
        ('row', 'Media type:', C(None, I + prefix + '_CHOICE_MEDIATYPE', COMBO)),
        ('group', 'The sheet', [('radios',) + tuple(C(v, radios, RADIO, text) for v, text in choices)]),
        ('buttons', C(None, I + prefix + '_BUTTON_DEFAULT', BUTTON, 'Defaults')),
    ])

# The file dialogs: the system's open and save dialogs, one page per kind
# (the page's flag names the kind, as the file-dialog module reads it).
for pid, name, kind in ((4001, 'ZKT_FILEOPEN', 0x100), (4002, 'ZKT_RSTOPENSAVE', 0x200),
                        (4003, 'ZKT_FILEREFER', 0x400), (4007, 'ZKT_RPOSAVE', 0x800),
                        (4008, 'ZKT_RPOREFER', 0x1000), (4009, 'ZKT_FILESAVE', 0x2000)):
    PAGES.append(Page(pid, name, '', kind, []))

# Strings the pages and the engine load by id.
STRINGS = {
    370: 'On', 371: 'Off',
    372: 'Register', 373: 'Overwrite',
    374: 'This settings file is read-only.',
    376: 'Settings files', 377: 'Bitmaps', 433: 'Overlay files',
    917: 'Colour profile', 918: 'Colour profiles', 920: 'All files',
    5002: 'Open settings file', 5003: 'Settings file', 5004: 'Stamp image',
    5008: 'Save overlay file', 5009: 'Overlay file', 5010: 'Save settings as',
    10077: 'The file is not a colour profile of this printer.',
    563: 'Stamp or overlay',
    854: ':',
    5005: 'Edit text stamp', 5006: 'Edit image stamp', 5007: 'Edit overlay',
    10005: 'Type a password for the secure print job.',
    10018: 'Envelopes and transparencies cannot be stapled or punched. Stapling and punching are turned off.',
    10019: 'Envelopes and transparencies cannot be printed on both sides. '
           'Click OK to print on both sides on plain paper (envelopes change to A4), '
           'or Cancel to print on one side.',
    10023: 'The settings file %s was made for another driver and cannot be read.',
    10024: 'This preset cannot be changed.',
    10026: 'The file name is too long.',
    10031: 'Type a name for the preset.',
    10032: 'A preset of this name exists. Overwrite it?',
    10049: 'The preset list is full. Delete a preset or store the settings under the name of an existing one.',
    10052: 'Another preset has this name. Type a different name.',
    564: 'Copy of ',
    10043: 'The file cannot be used.',
    # The preset list's refresh: the options are asked for first, and entries leave the list only
    # after the user agreed.
    7004: 'Set the options installed in the printer before the presets are brought up to date.',
    10017: 'Presets that no longer suit the printer\'s options would be removed. Continue?',
    12041: 'The settings file %s holds settings that the administrator locked to other values.',
    13187: 'Change...', 13189: 'Up', 13190: 'Down', 13191: 'Delete',
    13192: 'Print', 13193: 'Do not print', 13194: 'Add', 13195: 'Delete', 13196: 'Delete all',
    13500: 'Overlay',
    13724: 'Landscape', 13725: 'Portrait',
    13775: "What's This?",
    10055: 'A poster spreads one page over several sheets. Print a poster?',
    13814: 'Finishing',
}
# Limitation locks.
STRINGS.update({
    12034: 'The locked settings will apply to every document printed with this printer, '
           'and to the presets, quality settings and stamps stored for it. Apply the limitations?',
})
# Installable options and trays: the tray list's column captions and the
# options' captions (by their option values).
STRINGS.update({
    6001: 'Tray', 6002: 'Paper size', 6003: 'Orientation', 6004: 'Media type',
    144: 'Paper bank (tray 3)', 273: 'Bank tray', 365: 'Tray 3 only',
    285: 'Remote output 1', 286: 'Remote output 2', 287: 'Remote output 3', 288: 'Remote output 4',
})
# Covers, slip sheets and chapters.
STRINGS.update({
    900: 'Start on other paper', 901: 'Start a new sheet', 903: 'Blank', 904: 'Printed',
    906: 'Tray', 907: 'Chapter', 908: 'Separator', 13770: 'Page range',
    # The captions of the chapter list's columns in the chapter dialog.
    6005: 'No.', 6006: 'Page', 6007: 'Kind', 6008: 'Tray', 6009: 'Print',
    909: 'One side', 910: 'Both sides', 915: 'Blank',
    911: '(default slip-sheet tray)', 912: '(chapter tray 1)', 913: '(chapter tray 2)', 914: '(chapter tray 3)',
    916: '(default cover tray)', 919: '(default reverse-cover tray)',
    10064: 'Delete the selected chapter?',
    12001: 'Delete all chapters?',
    10065: 'There are more chapter pages than the printer can take.',
    10066: 'The chapters use more trays than the printer can take.',
    10068: 'A chapter printed on both sides cannot share a tray with a chapter printed on one side.',
    10073: 'Type pages as numbers from 1 to 30000, separated by commas; a range as first-last.',
    10074: 'The paper source is also a chapter tray.',
    12045: 'The pages overlap a page range of the list.',
    12046: 'A page range cannot start on page 1 while a printed front cover is selected.',
    12049: 'Type only digits, commas and hyphens.',
})
# Warnings of the stamps, quality, print-type and authentication dialogs.
STRINGS.update({
    10029: 'Delete the selected stamp?',
    10034: 'The two passwords differ. Type the password again.',
    10041: 'The first five stamps cannot be deleted.',
    10050: 'A stored job file of this name exists. Type another name.',
    10051: 'A file name cannot hold a backslash or any of the characters / : ; , * ? " < > |.',
    10056: 'The print area changes the position of everything on the page.',
    10063: 'Delete the selected stamp? Overlays are locked and cannot be made again.',
    10079: 'The colour-matching list is full. Delete an entry first.',
    10084: 'The colour-matching list has an entry of this name. Type another name.',
    10100: 'Print A4 on Letter paper',
    10101: 'Print Letter on A4 paper',
    12013: 'The two authentication passwords differ. Type the password again.',
    12014: 'The two network keys differ. Type the network key again.',
})
