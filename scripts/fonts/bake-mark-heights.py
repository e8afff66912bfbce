#!/usr/bin/python3
"""Bakes the vertical placement of Arabic marks into the glyphs of a font.

WebKitGTK's Skia text drawing places the glyphs of horizontal text by x only: the vertical
offsets that shaping gives a mark are dropped, and the offset of a run's first glyph (in right
to left text often the mark on the word's last letter) moves the whole word up or down. This
rewrites a font so that shaping never gives a mark a vertical offset, with the same result:

- a mark that would sit X units higher gets a copy of its glyph drawn X units higher, with all
  its anchors X higher (so every positioning of the copy is the original's less X);
- new GSUB lookups, run after the font's own ligatures, pick that copy from the base or
  ligature the mark sits on (marks of the other class between them are passed over);
- a ligature's anchors for one mark class take one height, its last component's (the final
  letter's, where a tanween sits), so the ligature picks one copy; the horizontal placement on
  every component stays the font's.

A mark on a mark keeps the font's offset from the mark below it; this font composes shadda with
a vowel into one glyph, so Arabic text seldom meets one.

Usage: bake-mark-heights.py SOURCE.woff2 TARGET.woff2
"""
import sys
from collections import defaultdict

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def lookups_of(table, kind):
    """(lookup, subtables) of one type, looking through extension lookups."""
    found = []
    for lookup in table.LookupList.Lookup:
        subtables = [s.ExtSubTable if lookup.LookupType in (7, 9) else s for s in lookup.SubTable]
        if subtables and subtables[0].LookupType == kind:
            found.append((lookup, subtables))
    return found


def anchor(x, y):
    a = ot.Anchor()
    a.Format = 1
    a.XCoordinate, a.YCoordinate = x, y
    return a


def shifted(a, dy):
    return None if a is None else anchor(a.XCoordinate, a.YCoordinate + dy)


def coverage(glyphs, order):
    c = ot.Coverage()
    c.glyphs = sorted(set(glyphs), key=order.index)
    return c


def class_def(mapping):
    c = ot.ClassDef()
    c.classDefs = dict(mapping)
    return c


class Baker:
    def __init__(self, font):
        self.font = font
        self.gpos = font["GPOS"].table
        self.gsub = font["GSUB"].table
        self.gdef = font["GDEF"].table
        self.variants = {}  # (mark, dy) -> name
        self.shift_of = {}  # variant name -> (mark, dy)
        self.mark_base = [s for _, subs in lookups_of(self.gpos, 4) for s in subs]
        self.mark_lig = [s for _, subs in lookups_of(self.gpos, 5) for s in subs]
        self.mark_mark = [(l, s) for l, subs in lookups_of(self.gpos, 6) for s in subs]

    # --- heights as the font places marks ---

    def base_heights(self):
        """{(kind, subtable index, class): {base or ligature: anchor height}}."""
        heights = defaultdict(dict)
        for i, st in enumerate(self.mark_base):
            for base, record in zip(st.BaseCoverage.glyphs, st.BaseArray.BaseRecord):
                for cls, a in enumerate(record.BaseAnchor):
                    if a is not None:
                        heights[("base", i, cls)].setdefault(base, a.YCoordinate)
        for i, st in enumerate(self.mark_lig):
            for lig, attach in zip(st.LigatureCoverage.glyphs, st.LigatureArray.LigatureAttach):
                # One height per class: the last component's that has an anchor for it.
                for cls in range(st.ClassCount):
                    ys = [c.LigatureAnchor[cls].YCoordinate for c in attach.ComponentRecord if c.LigatureAnchor[cls] is not None]
                    if ys:
                        last = ys[-1]
                        for c in attach.ComponentRecord:
                            if c.LigatureAnchor[cls] is not None:
                                c.LigatureAnchor[cls] = anchor(c.LigatureAnchor[cls].XCoordinate, last)
                        heights[("lig", i, cls)].setdefault(lig, last)
        return heights

    def marks_of(self, key):
        """{mark: anchor height} of the marks of the class behind key."""
        kind, i, cls = key
        st = (self.mark_base if kind == "base" else self.mark_lig)[i]
        return {
            m: r.MarkAnchor.YCoordinate
            for m, r in zip(st.MarkCoverage.glyphs, st.MarkArray.MarkRecord)
            if r.Class == cls
        }

    # --- the copies ---

    def variant(self, mark, dy):
        key = (mark, dy)
        if key not in self.variants:
            name = f"{mark}.dy{dy}" if dy >= 0 else f"{mark}.dym{-dy}"
            self.variants[key] = name
            self.shift_of[name] = key
        return self.variants[key]

    def add_glyphs(self):
        font = self.font
        order = list(font.getGlyphOrder())
        glyf, hmtx = font["glyf"], font["hmtx"]
        for (mark, dy), name in self.variants.items():
            g = Glyph()
            g.numberOfContours = -1
            source = glyf[mark]
            if source.isComposite():
                # Kept one level deep: the mark's own components, moved.
                parts = [(c.glyphName, c.x, c.y + dy, c.flags) for c in source.components]
            else:
                parts = [(mark, 0, dy, 0)]
            g.components = []
            for glyph_name, x, y, flags in parts:
                comp = GlyphComponent()
                comp.glyphName, comp.x, comp.y, comp.flags = glyph_name, x, y, flags
                g.components.append(comp)
            order.append(name)
            glyf.glyphs[name] = g
            hmtx.metrics[name] = hmtx.metrics[mark]
        font.setGlyphOrder(order)
        glyf.glyphOrder = order
        for name in self.variants.values():
            glyf[name].recalcBounds(glyf)
            hmtx.metrics[name] = (hmtx.metrics[name][0], glyf[name].xMin if hasattr(glyf[name], "xMin") else 0)
        font["maxp"].numGlyphs = len(order)

        classes = self.gdef.GlyphClassDef.classDefs
        for name, (mark, _) in self.shift_of.items():
            classes[name] = classes.get(mark, 3)
            if self.gdef.MarkAttachClassDef and mark in self.gdef.MarkAttachClassDef.classDefs:
                self.gdef.MarkAttachClassDef.classDefs[name] = self.gdef.MarkAttachClassDef.classDefs[mark]
        if self.gdef.MarkGlyphSetsDef:
            for cov in self.gdef.MarkGlyphSetsDef.Coverage:
                members = set(cov.glyphs)
                extra = [n for n, (m, _) in self.shift_of.items() if m in members]
                cov.glyphs = cov.glyphs + extra

    def add_positions(self):
        """Every copy positions as its mark, all its anchors dy higher."""
        for st in self.mark_base + self.mark_lig:
            self._extend_marks(st, "MarkCoverage", "MarkArray")
        for _, st in self.mark_mark:
            self._extend_marks(st, "Mark1Coverage", "Mark1Array")
            glyphs, records = list(st.Mark2Coverage.glyphs), list(st.Mark2Array.Mark2Record)
            index = {g: r for g, r in zip(glyphs, records)}
            for name, (mark, dy) in self.shift_of.items():
                if mark in index:
                    r = ot.Mark2Record()
                    r.Mark2Anchor = [shifted(a, dy) for a in index[mark].Mark2Anchor]
                    glyphs.append(name)
                    records.append(r)
            self._resort(st, "Mark2Coverage", glyphs, records, lambda rs: setattr(st.Mark2Array, "Mark2Record", rs))
            st.Mark2Array.Mark2Count = len(records)

    def _extend_marks(self, st, cov_name, array_name):
        cov, array = getattr(st, cov_name), getattr(st, array_name)
        glyphs, records = list(cov.glyphs), list(array.MarkRecord)
        index = {g: r for g, r in zip(glyphs, records)}
        for name, (mark, dy) in self.shift_of.items():
            if mark in index:
                r = ot.MarkRecord()
                r.Class = index[mark].Class
                r.MarkAnchor = shifted(index[mark].MarkAnchor, dy)
                glyphs.append(name)
                records.append(r)
        self._resort(st, cov_name, glyphs, records, lambda rs: setattr(array, "MarkRecord", rs))
        array.MarkCount = len(records)

    def _resort(self, st, cov_name, glyphs, records, store):
        order = self.font.getGlyphOrder()
        pairs = sorted(zip(glyphs, records), key=lambda p: order.index(p[0]))
        getattr(st, cov_name).glyphs = [g for g, _ in pairs]
        store([r for _, r in pairs])

    # --- the substitutions that pick the copies ---

    def new_lookup(self, subtables, flag=0, filtering_set=None):
        lookup = ot.Lookup()
        lookup.LookupType = subtables[0].LookupType
        lookup.LookupFlag = flag
        lookup.SubTable = subtables
        lookup.SubTableCount = len(subtables)
        if filtering_set is not None:
            lookup.LookupFlag |= 0x10
            lookup.MarkFilteringSet = filtering_set
        self.gsub.LookupList.Lookup.append(lookup)
        self.gsub.LookupList.LookupCount = len(self.gsub.LookupList.Lookup)
        return len(self.gsub.LookupList.Lookup) - 1

    def single(self, mapping):
        st = ot.SingleSubst()
        st.LookupType = 1
        st.Format = 2
        st.mapping = dict(mapping)
        return self.new_lookup([st])

    def chain_by_class(self, backtrack_classes, input_glyphs, rules):
        """Chained context, class based: [previous glyph of class k] [input mark] -> lookup."""
        order = self.font.getGlyphOrder()
        st = ot.ChainContextSubst()
        st.LookupType = 6
        st.Format = 2
        st.Coverage = coverage(input_glyphs, order)
        st.BacktrackClassDef = class_def(backtrack_classes)
        st.InputClassDef = class_def({g: 1 for g in input_glyphs})
        st.LookAheadClassDef = class_def({})
        sets = [None, ot.ChainSubClassSet()]
        sets[1].ChainSubClassRule = []
        for k, lookup_index in rules:
            rule = ot.ChainSubClassRule()
            rule.Backtrack = [k]
            rule.BacktrackGlyphCount = 1
            rule.Input = []
            rule.InputGlyphCount = 1
            rule.LookAhead = []
            rule.LookAheadGlyphCount = 0
            record = ot.SubstLookupRecord()
            record.SequenceIndex, record.LookupListIndex = 0, lookup_index
            rule.SubstLookupRecord = [record]
            rule.SubstCount = 1
            sets[1].ChainSubClassRule.append(rule)
        sets[1].ChainSubClassRuleCount = len(sets[1].ChainSubClassRule)
        st.ChainSubClassSet = sets
        st.ChainSubClassSetCount = 2
        return st

    def add_mark_set(self, glyphs):
        if not self.gdef.MarkGlyphSetsDef:
            self.gdef.Version = 0x00010002
            self.gdef.MarkGlyphSetsDef = ot.MarkGlyphSetsDef()
            self.gdef.MarkGlyphSetsDef.MarkSetTableFormat = 1
            self.gdef.MarkGlyphSetsDef.Coverage = []
        self.gdef.MarkGlyphSetsDef.Coverage.append(coverage(glyphs, self.font.getGlyphOrder()))
        self.gdef.MarkGlyphSetsDef.MarkSetCount = len(self.gdef.MarkGlyphSetsDef.Coverage)
        return self.gdef.MarkGlyphSetsDef.MarkSetCount - 1

    def bake(self):
        heights = self.base_heights()
        by_class = defaultdict(lambda: ({}, {}))
        for key, bases in heights.items():
            kind, i, cls = key
            marks = self.marks_of(key)
            # A base and a ligature class sharing the same marks are one context.
            group = by_class[frozenset(marks)]
            for base, y in bases.items():
                group[0].setdefault(base, y)
            group[1].update(marks)
        plans = list(by_class.values())

        # Mark on a base or ligature: the copy for that base's height.
        base_rules = []
        for bases, marks in plans:
            levels = sorted(set(bases.values()))
            singles = []
            for k, level in enumerate(levels, start=1):
                mapping = {m: self.variant(m, level - my) for m, my in marks.items() if level != my}
                singles.append((k, mapping))
            base_rules.append((bases, marks, levels, singles))

        self.add_glyphs()
        self.add_positions()

        new = []
        for bases, marks, levels, singles in base_rules:
            copies = [n for n, (m, _) in self.shift_of.items() if m in marks]
            fset = self.add_mark_set(list(marks) + copies)
            rules = [(k, self.single(mapping)) for k, mapping in singles if mapping]
            classes = {b: levels.index(y) + 1 for b, y in bases.items()}
            new.append(self.new_lookup([self.chain_by_class(classes, list(marks), rules)], filtering_set=fset))
        # Run after the font's ligatures: in the required-ligature feature, as its last lookups.
        features = [r for r in self.gsub.FeatureList.FeatureRecord if r.FeatureTag == "rlig"]
        if not features:
            raise SystemExit("the font has no rlig feature to carry the new lookups")
        for record in features:
            record.Feature.LookupListIndex = list(record.Feature.LookupListIndex) + new
            record.Feature.LookupCount = len(record.Feature.LookupListIndex)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    font = TTFont(sys.argv[1], recalcTimestamp=False)
    Baker(font).bake()
    font.flavor = "woff2" if sys.argv[2].endswith(".woff2") else None
    font.save(sys.argv[2])


if __name__ == "__main__":
    main()
