#!/usr/bin/env python3
"""Builds the demo salon shipped with the program: resources/aleppo-demo.json.

A salon in Aleppo over the 30 days that end on the day the data set was taken
(`exported_at`): 8 barbers, 100 customers and the walk-in customer, more than
1,800 appointments with their service rows and payments in SYP, USD and TRY,
the cash box (opening cash, service revenue, expenses, advances, debt
collections, supplier payments, barber payouts), a few debts and repayments,
store credit granted and used, advances with installments, expenses, supplier
payables, attendance, leaves, rewards and penalties, packages and a daily
closing for every past day. Every row is written the way the interface's
store writes it, so the figures agree with one another: a foreign amount paid
in whole units settles what is due, only cash reaches the drawer, and each
closing expects the drawer's balance at the end of its day (every cash row
dated up to it) and carries the mark of that rule. tests/ui/system/
demoFigures.test.ts loads the file through the core and holds every figure
against the program's own plans, and every closed day unchanged.

The file holds no users rows and no user ids: loading the demo keeps the
users of the installation. The program moves every date field by the days
between `exported_at` and today when it loads the file, so the rows avoid
dates inside texts and references that carry a date (a closing's cash row is
keyed by its date), which would not move with them: every closing matches the
counted cash, and the checkout debts, whose repayment rewards name the debt's
date, are still open.

The same run always gives the same file. Standard library only.

    tools/demo/generate-demo.py [--out FILE]     (default: resources/aleppo-demo.json)
    tools/demo/generate-demo.py --check          exit 1 when the committed file differs
"""

import argparse
import datetime as dt
from fractions import Fraction
import json
import math
import os
import random
import sys
import uuid

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OUT = os.path.join(REPO, "resources", "aleppo-demo.json")

TAKEN = dt.date(2025, 6, 30)          # the data set's "today"
DAYS = 30                             # TAKEN - 29 .. TAKEN
UTC_OFFSET = dt.timedelta(hours=3)    # the salon's clock
WALK_IN = "walk_in"
ACTOR = "صاحبة الصالون"              # who did it, by name only: the demo names no user

COLLECTIONS = [
    "users", "barbers", "service_categories", "services", "customers", "appointments",
    "appointment_services", "payments", "currencies", "exchange_rates", "daily_closings",
    "application_settings", "expense_categories", "expenses", "advances",
    "advance_installments", "activity_log", "packages", "package_items", "debts", "payables",
    "cash_transactions", "partners", "attendance", "pay_adjustments", "leaves",
]

# Columns declared REAL, written as floats the way the database gives them back.
REAL_COLUMNS = {
    "barbers": {"commission_rate", "fixed_wage", "annual_leave_days"},
    "services": {"price", "commission_override"},
    "customers": {"total_paid"},
    "appointments": {"total_amount", "discount", "final_amount"},
    "appointment_services": {"price_at_time", "commission_rate", "commission_amount"},
    "payments": {"amount", "exchange_rate", "amount_syp"},
    "exchange_rates": {"rate"},
    "daily_closings": {"total_revenue", "total_cash", "total_other", "barber_dues",
                       "total_expenses", "cash_expected", "cash_actual", "difference"},
    "expenses": {"amount", "exchange_rate", "amount_syp"},
    "advances": {"amount", "exchange_rate", "amount_syp", "remaining"},
    "advance_installments": {"amount"},
    "packages": {"price", "orig_amount", "exchange_rate"},
    "debts": {"amount", "exchange_rate", "amount_syp", "paid_amount", "exchange_diff_syp"},
    "payables": {"amount", "exchange_rate", "amount_syp", "paid_amount", "exchange_diff_syp"},
    "cash_transactions": {"amount", "exchange_rate", "amount_syp"},
    "partners": {"share_percent"},
    "pay_adjustments": {"amount"},
    "leaves": {"days"},
}

# The mark of the rule a closing's expected cash was worked out by: the drawer's balance at the end
# of the day.
DRAWER_EXPECTED_RULE = 1

CASH_DIRECTION = {
    "opening_cash": "in", "capital_injection": "in", "owner_withdrawal": "out",
    "customer_refund": "out", "barber_payment": "out", "supplier_payment": "out",
    "debt_collection": "in", "partner_distribution": "out", "other_in": "in",
    "other_out": "out", "service_revenue": "in", "expense_payment": "out",
    "advance_payment": "out", "closing": "in",
}
CASH_LABEL = {"opening_cash": "رصيد افتتاحي", "owner_withdrawal": "مسحوبات صاحبة الصالون",
              "other_in": "دخل آخر"}
STATUS_LABEL = {"cancelled": "ملغى", "no_show": "لم يحضر"}


def exact(x):
    """A number at the decimal value it is written with, as the program takes amounts and rates."""
    return Fraction(repr(x)) if isinstance(x, float) else Fraction(x)


def js_round(x):
    """Math.round: to the nearest whole number, halves toward positive infinity."""
    return math.floor(x + (Fraction(1, 2) if isinstance(x, Fraction) else 0.5))


def syp_value(amount, currency, rate):
    return amount if currency == "SYP" else js_round(exact(amount) * exact(rate))


class Demo:
    def __init__(self, seed=20250631):
        self.rng = random.Random(seed)
        self.data = {c: [] for c in COLLECTIONS}
        self.day0 = TAKEN - dt.timedelta(days=DAYS - 1)

    # ------------------------------------------------------------ helpers

    def new_id(self):
        return str(uuid.UUID(int=self.rng.getrandbits(128), version=4))

    def stamp(self, day, minutes, second=None):
        """ISO-8601 UTC text of a local moment (minutes after midnight) of `day`."""
        sec = self.rng.randrange(60) if second is None else second
        local = dt.datetime.combine(day, dt.time()) + dt.timedelta(minutes=minutes, seconds=sec)
        utc = local - UTC_OFFSET
        return utc.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % self.rng.randrange(1000)

    def add(self, table, row):
        self.data[table].append(row)
        return row

    def log(self, day, minutes, action, entity, entity_id=None, details=None):
        row = {"id": self.new_id(), "user_name": ACTOR, "action": action, "entity_type": entity,
               "created_at": self.stamp(day, minutes)}
        if entity_id is not None:
            row["entity_id"] = entity_id
        if details is not None:
            row["details"] = details
        self.add("activity_log", row)

    def cash(self, day, minutes, type_, amount, currency, rate, party, ref_type=None, ref_id=None,
             notes=None, direction=None, at=None):
        row = {"id": self.new_id(), "type": type_, "direction": direction or CASH_DIRECTION[type_],
               "amount": abs(amount), "currency": currency, "exchange_rate": rate,
               "amount_syp": abs(syp_value(amount, currency, rate)), "party_name": party,
               "date": day.isoformat(), "created_at": at or self.stamp(day, minutes)}
        if ref_type:
            row["ref_type"] = ref_type
            row["ref_id"] = ref_id
        if notes:
            row["notes"] = notes
        return self.add("cash_transactions", row)

    def rate_on(self, code, day):
        rate = None
        for row in self.data["exchange_rates"]:
            if row["currency_code"] == code and row["created_at"][:10] <= day.isoformat():
                rate = row["rate"]
        return rate

    @staticmethod
    def open_minute(day):
        return 14 * 60 if day.weekday() == 4 else 9 * 60

    def opening(self, day):
        return "%02d:%02d" % divmod(self.open_minute(day), 60)

    def days(self):
        return [self.day0 + dt.timedelta(days=i) for i in range(DAYS)]

    # ------------------------------------------------------------ catalogue

    def build_catalogue(self):
        start = self.day0 - dt.timedelta(days=60)
        for code, name, symbol, base in [("SYP", "ليرة سورية", "ل.س", 1), ("USD", "دولار أمريكي", "$", 0),
                                         ("TRY", "ليرة تركية", "₺", 0)]:
            self.add("currencies", {"id": self.new_id(), "code": code, "name": name, "symbol": symbol,
                                    "is_base": base, "created_at": self.stamp(start, 600)})
        for code, rate in [("USD", 130), ("TRY", 2.8)]:
            self.add("exchange_rates", {"id": self.new_id(), "currency_code": code, "rate": rate,
                                        "created_at": self.stamp(start, 601)})
        # The rate moves during the month; the closing page appends a row each time.
        for code, rate, day in [("USD", 132, 9), ("TRY", 2.9, 14), ("USD", 135, 19)]:
            self.add("exchange_rates", {"id": self.new_id(), "currency_code": code, "rate": rate,
                                        "created_at": self.stamp(self.day0 + dt.timedelta(days=day), 530)})

        cats = ["العناية بالشعر", "العناية بالبشرة", "الأظافر", "المكياج", "الحواجب والرموش",
                "إزالة الشعر", "العناية بالجسم", "العرائس والحنّة"]
        self.category = {}
        for i, name in enumerate(cats):
            row = self.add("service_categories", {"id": self.new_id(), "name": name, "sort_order": i,
                                                  "created_at": self.stamp(start, 602)})
            self.category[name] = row["id"]

        services = [
            ("قص شعر نسائي", "العناية بالشعر", 500, 45, None),
            ("سشوار وتمليس", "العناية بالشعر", 400, 30, None),
            ("تنظيف بشرة عميق", "العناية بالبشرة", 1300, 60, None),
            ("مناكير", "الأظافر", 400, 25, None),
            ("مكياج سهرة", "المكياج", 2000, 75, None),
            ("تنظيف وتصفيف حواجب", "الحواجب والرموش", 250, 20, None),
            ("حلاوة جسم كامل", "إزالة الشعر", 1000, 60, None),
            ("مساج جسم", "العناية بالجسم", 1500, 60, None),
            ("حنّة عروس", "العرائس والحنّة", 1000, 45, None),
            ("صبغة شعر", "العناية بالشعر", 1800, 90, None),
            ("هايلايت", "العناية بالشعر", 2500, 105, None),
            ("كيراتين", "العناية بالشعر", 3000, 105, 25),
            ("بديكير", "الأظافر", 500, 40, None),
            ("جل أظافر", "الأظافر", 800, 45, None),
            ("مكياج يومي", "المكياج", 900, 40, None),
            ("تركيب رموش", "الحواجب والرموش", 700, 45, None),
            ("ماسك للوجه", "العناية بالبشرة", 600, 30, None),
        ]
        self.services = []
        for name, cat, price, minutes, override in services:
            row = {"id": self.new_id(), "category_id": self.category[cat], "name": name, "price": price,
                   "currency": "SYP", "duration_minutes": minutes, "commission_override": override,
                   "is_active": 1, "created_at": self.stamp(start, 603)}
            self.services.append(self.add("services", row))
        self.service_by_name = {s["name"]: s for s in self.services}

        for i, name in enumerate(["إيجار", "كهرباء وماء", "مواد ومستلزمات", "صيانة", "رواتب وأجور",
                                  "تسويق", "أخرى"]):
            self.add("expense_categories", {"id": self.new_id(), "name": name, "sort_order": i,
                                            "created_at": self.stamp(start, 604)})
        self.expense_category = {r["name"]: r["id"] for r in self.data["expense_categories"]}

        packages = [
            ("باقة العروس", ["حنّة عروس", "مكياج سهرة", "سشوار وتمليس"], 3000, "SYP", None, 1),
            ("باقة النضارة", ["تنظيف بشرة عميق", "ماسك للوجه", "تنظيف وتصفيف حواجب"], 1800, "SYP", None, 1),
            ("باقة اليدين والقدمين", ["مناكير", "بديكير"], 1300, "USD", 10, 130),
        ]
        self.packages = []
        for name, items, price, currency, orig, rate in packages:
            minutes = sum(self.service_by_name[s]["duration_minutes"] for s in items)
            row = {"id": self.new_id(), "name": name, "price": price, "currency": currency,
                   "exchange_rate": rate, "duration_minutes": minutes, "is_active": 1,
                   "created_at": self.stamp(start, 605)}
            if orig is not None:
                row["orig_amount"] = orig
            self.add("packages", row)
            for s in items:
                self.add("package_items", {"id": self.new_id(), "package_id": row["id"],
                                           "service_id": self.service_by_name[s]["id"],
                                           "created_at": row["created_at"]})
            self.packages.append((row, [self.service_by_name[s] for s in items]))

    # ------------------------------------------------------------ people

    def build_people(self):
        start = self.day0 - dt.timedelta(days=60)
        work_week = [0, 1, 2, 3, 4, 5, 6]  # Fridays from two in the afternoon
        barbers = [
            ("ريم الحلبي", "شعر وصبغات", "commission", 0, 40, ["العناية بالشعر"]),
            ("لينا عبود", "قص وتسريح", "commission", 0, 45, ["العناية بالشعر", "العرائس والحنّة"]),
            ("هبة قصاب", "بشرة وعناية", "commission", 0, 35, ["العناية بالبشرة", "العناية بالجسم"]),
            ("سارة مارديني", "أظافر", "daily", 2500, 0, ["الأظافر"]),
            ("نور الشامي", "مكياج", "commission", 0, 50, ["المكياج", "العرائس والحنّة"]),
            ("دانة حداد", "حواجب ورموش", "weekly", 15000, 15, ["الحواجب والرموش", "العناية بالبشرة"]),
            ("جنى كيالي", "إزالة شعر ومساج", "monthly", 60000, 0, ["إزالة الشعر", "العناية بالجسم"]),
            ("مايا سكر", "شعر وأظافر", "commission", 0, 40, ["العناية بالشعر", "الأظافر"]),
        ]
        self.barbers = []
        for i, (name, specialty, model, wage, rate, cats) in enumerate(barbers):
            row = {"id": self.new_id(), "name": name, "phone": "09%08d" % self.rng.randrange(10**8),
                   "specialty": specialty, "commission_rate": rate, "commission_type": "percentage",
                   "pay_model": model, "fixed_wage": wage, "week_start_day": 6, "annual_leave_days": 14,
                   "work_days": json.dumps(work_week), "start_time": "09:00", "end_time": "21:00",
                   "break_minutes": 10 if i % 2 else 15, "is_active": 1, "created_at": self.stamp(start, 610)}
            self.add("barbers", row)
            row["_services"] = [s for s in self.services if any(self.category[c] == s["category_id"] for c in cats)]
            self.barbers.append(row)

        first = ["رنا", "لينا", "هبة", "سارة", "نور", "ريم", "دانة", "جنى", "لمى", "تالا", "مايا", "يارا",
                 "رهف", "ديما", "سلمى", "رغد", "غنى", "لانا", "هالة", "عبير", "منى", "سمر", "وعد", "بشرى",
                 "آلاء", "إيمان", "أسماء", "فاطمة", "خديجة", "زينب", "مريم", "رزان", "روان", "شهد", "بتول",
                 "حلا", "لجين", "ميس", "نسرين", "هيا"]
        family = ["الحلبي", "الشامي", "قصاب", "مارديني", "حداد", "كيالي", "سكر", "عبود", "الأتاسي", "جابري",
                  "شهبندر", "الكردي", "زيتون", "نحاس", "طرابيشي", "دباغ", "خياط", "صباغ", "الجندي", "حمامي"]
        names = set()
        self.customers = []
        walk_in = {"id": WALK_IN, "name": "زبونة غير دائمة", "visit_count": 0, "total_paid": 0.0,
                   "created_at": self.stamp(start, 600, 0)}
        self.add("customers", walk_in)
        self.walk_in = walk_in
        while len(self.customers) < 100:
            name = self.rng.choice(first) + " " + self.rng.choice(family)
            if name in names:
                continue
            names.add(name)
            phone = "09%08d" % self.rng.randrange(10**8)
            joined = self.day0 - dt.timedelta(days=self.rng.randrange(5, 300)) if len(self.customers) < 80 \
                else self.day0 + dt.timedelta(days=self.rng.randrange(DAYS - 2))
            row = {"id": self.new_id(), "name": name, "phone": phone, "is_vip": 1 if self.rng.random() < 0.12 else 0,
                   "is_archived": 0, "visit_count": 0, "total_paid": 0.0,
                   "created_at": self.stamp(joined, self.rng.randrange(600, 1200))}
            if self.rng.random() < 0.8:
                row["whatsapp"] = phone
            if self.rng.random() < 0.35:
                row["preferred_barber_id"] = self.rng.choice(self.barbers)["id"]
            if self.rng.random() < 0.5:
                row["birthday"] = "%04d-%02d-%02d" % (self.rng.randrange(1970, 2006), self.rng.randrange(1, 13),
                                                      self.rng.randrange(1, 29))
            if self.rng.random() < 0.1:
                row["notes"] = self.rng.choice(["تفضّل الصبغات الطبيعية", "حساسية من بعض المستحضرات",
                                                "تحب المواعيد الصباحية", "زبونة قديمة للصالون"])
            self.add("customers", row)
            row["_joined"] = joined
            self.customers.append(row)
        # The table is read in the order of insertion: oldest customers first.
        self.data["customers"].sort(key=lambda r: r["created_at"])

    # ------------------------------------------------------------ attendance and leaves

    def build_attendance(self):
        self.absent = set()   # (barber id, date) without visits
        leave_plan = [(3, 11, 2, "paid", "إجازة سنوية"), (6, 21, 1, "unpaid", "ظرف عائلي")]
        leave_days = {}
        for b, start, length, kind, reason in leave_plan:
            barber = self.barbers[b]
            first = self.day0 + dt.timedelta(days=start)
            last = first + dt.timedelta(days=length - 1)
            self.add("leaves", {"id": self.new_id(), "barber_id": barber["id"], "kind": kind,
                                "from_date": first.isoformat(), "to_date": last.isoformat(), "days": length,
                                "reason": reason, "created_at": self.stamp(first - dt.timedelta(days=3), 700)})
            for i in range(length):
                leave_days[(barber["id"], first + dt.timedelta(days=i))] = kind
        for day in self.days():
            for barber in self.barbers:
                kind = leave_days.get((barber["id"], day))
                check_in, check_out = self.opening(day), "21:00"
                if kind:
                    status = "leave_paid" if kind == "paid" else "leave_unpaid"
                    check_in = check_out = None
                elif self.rng.random() < 0.02:
                    status, check_in, check_out = "absent", None, None
                elif self.rng.random() < 0.08:
                    status, check_in = "late", self.opening(day)[:3] + "%02d" % self.rng.randrange(20, 59)
                else:
                    status = "present"
                if day == TAKEN:
                    check_out = None  # still at work
                if status not in ("present", "late"):
                    self.absent.add((barber["id"], day))
                row = {"id": self.new_id(), "barber_id": barber["id"], "date": day.isoformat(), "status": status,
                       "created_at": self.stamp(day, self.open_minute(day) - 15)}
                if check_in:
                    row["check_in"] = check_in
                if check_out:
                    row["check_out"] = check_out
                self.add("attendance", row)

    # ------------------------------------------------------------ visits

    def build_visits(self):
        self.credit = {}  # customer id -> ([(day, minute of the checkout, SYP granted)], SYP spent)
        sources = ["phone"] * 5 + ["whatsapp"] * 4 + ["walk_in"] * 2 + ["web"]
        for day in self.days() + [TAKEN + dt.timedelta(days=1), TAKEN + dt.timedelta(days=2)]:
            visits = []
            for barber in self.barbers:
                if (barber["id"], day) in self.absent:
                    continue
                t = self.open_minute(day) + self.rng.randrange(0, 20)
                future = day > TAKEN
                while True:
                    lines = self.pick_lines(barber)
                    minutes = sum(s["duration_minutes"] or 30 for s, _ in lines)
                    if t + minutes > 21 * 60:
                        break
                    if not future or self.rng.random() < 0.35:
                        visits.append((t, barber, lines, minutes))
                    t += minutes + barber["break_minutes"] + self.rng.randrange(0, 5)
            visits.sort(key=lambda v: (v[0], v[1]["name"]))
            for t, barber, lines, minutes in visits:
                self.visit(day, t, barber, lines, minutes, self.rng.choice(sources))

    def pick_lines(self, barber):
        """One to three (service, price) lines; now and then one of the packages."""
        if self.rng.random() < 0.04:
            package, items = self.rng.choice(self.packages)
            if all(s in barber["_services"] for s in items):
                total = sum(s["price"] for s in items)
                shares = [js_round(package["price"] * s["price"] / total) for s in items]
                shares[-1] = package["price"] - sum(shares[:-1])
                return list(zip(items, shares))
        count = self.rng.choices([1, 2, 3], [74, 21, 5])[0]
        chosen = self.rng.sample(barber["_services"], min(count, len(barber["_services"])))
        return [(s, s["price"]) for s in chosen]

    def visit(self, day, start, barber, lines, minutes, source):
        future = day > TAKEN
        walk_in = not future and source == "walk_in" and self.rng.random() < 0.6
        if walk_in and self.rng.random() < 0.5:
            customer = self.walk_in
        else:
            candidates = [c for c in self.customers if c["_joined"] < day]
            customer = self.rng.choice(candidates)
        booked_at = day - dt.timedelta(days=0 if walk_in else self.rng.randrange(0, 4))
        created = self.stamp(booked_at, start - 5 if walk_in or booked_at == day else self.rng.randrange(540, 1200))
        if booked_at == day and not walk_in:
            created = self.stamp(day, max(540, start - self.rng.randrange(30, 180)))
        appt = {"id": self.new_id(), "customer_id": customer["id"], "barber_id": barber["id"],
                "actual_barber_id": barber["id"] if walk_in else None, "date": day.isoformat(),
                "start_time": "%02d:%02d" % divmod(start, 60), "duration_minutes": minutes,
                "status": "in_progress" if walk_in else "booked", "source": "walk_in" if walk_in else source,
                "total_amount": 0.0, "discount": 0.0, "final_amount": 0.0, "created_at": created}
        if walk_in:
            appt["is_walk_in"] = 1
        if self.rng.random() < 0.06:
            appt["notes"] = self.rng.choice(["تأتي مع ابنتها", "تفضّل الهدوء", "موعد قبل مناسبة", "أول زيارة"])
        self.add("appointments", appt)
        rows = []
        for service, price in lines:
            rate = service["commission_override"] if service["commission_override"] is not None \
                else barber["commission_rate"]
            rows.append(self.add("appointment_services", {
                "id": self.new_id(), "appointment_id": appt["id"], "service_id": service["id"],
                "barber_id": barber["id"], "price_at_time": float(price), "commission_rate": float(rate),
                "commission_amount": float(js_round(price * rate / 100)), "created_at": created}))

        end = start + minutes
        now = 13 * 60 + 30  # the data set was taken at half past one
        if future or (day == TAKEN and start >= now):
            appt["status"] = "confirmed" if self.rng.random() < 0.4 else "booked"
            return
        if day == TAKEN and end > now:
            appt["status"] = "in_progress" if walk_in or self.rng.random() < 0.6 else "arrived"
            return
        roll = self.rng.random()
        if not walk_in and roll < 0.05:
            appt["status"] = "cancelled"
            appt["cancel_reason"] = self.rng.choice(["اعتذرت الزبونة", "ظرف طارئ", "تأجيل لموعد آخر"])
            self.log(day, start - 60, "update", "appointment", appt["id"],
                     "الحالة: %s — السبب: %s" % (STATUS_LABEL["cancelled"], appt["cancel_reason"]))
            return
        if not walk_in and roll < 0.09:
            appt["status"] = "no_show"
            self.log(day, start + 30, "update", "appointment", appt["id"], "الحالة: %s" % STATUS_LABEL["no_show"])
            return
        self.checkout(day, end, appt, customer, rows)

    def checkout(self, day, minute, appt, customer, rows):
        """The store's completion of a visit: payment, cash revenue, commissions, debt,
        credit and the customer's counters."""
        rng = self.rng
        total = js_round(sum(r["price_at_time"] for r in rows))
        discount = 0
        if rng.random() < 0.1:
            discount = min(total, rng.choice([50, 100, 150, 200]))
        final = max(0, total - discount)
        # A visit that started earlier may end later: only credit granted at an earlier checkout is hers to spend.
        grants, spent = self.credit.get(customer["id"], ([], 0)) if customer["id"] != WALK_IN else ([], 0)
        balance = sum(a for when, a in grants if when < (day, minute)) - spent
        used = min(balance, final) if balance > 0 and rng.random() < 0.7 else 0
        due = final - used
        grant = 0
        forgive = False
        roll = rng.random()
        if due == 0:                          # all of it from her credit
            currency, rate, method, amount = "SYP", 1, "cash", 0
        elif roll < 0.06:                       # in dollars, whole notes
            currency, rate, method = "USD", self.rate_on("USD", day), "cash"
            amount = max(1, math.ceil(due / rate))
        elif roll < 0.09:
            currency, rate, method = "TRY", self.rate_on("TRY", day), "cash"
            amount = max(1, math.ceil(due / rate / 10) * 10)
        elif roll < 0.19:
            currency, rate, method, amount = "SYP", 1, "card", due
        elif roll < 0.25:
            currency, rate, method, amount = "SYP", 1, "transfer", due
        elif roll < 0.265 and customer["id"] != WALK_IN:  # pays part now in cash, the rest is owed
            currency, rate, method = "SYP", 1, "cash"
            amount = js_round(due * rng.choice([0.5, 0.6, 0.75]) / 50) * 50
            forgive = due - amount <= 50
        elif roll < 0.27 and customer["id"] != WALK_IN:  # nothing now
            currency, rate, method, amount = "SYP", 1, "credit", 0
        else:
            currency, rate, method, amount = "SYP", 1, "cash", due
            if rng.random() < 0.12:
                amount = math.ceil(due / 100) * 100 + (100 if due % 100 == 0 else 0)  # a tip
        paid = js_round(exact(amount) * exact(rate))
        if paid > due and paid - due < rate:   # a foreign amount in whole units settles what is due
            paid = due
        if paid > due and customer["id"] != WALK_IN and rng.random() < 0.5 and paid - due >= 50:
            grant = paid - due                 # the change is kept as store credit
        covered = paid + used
        effective = max(0, covered - grant)
        remainder = max(0, final - covered)
        forgiven = remainder if remainder > 0 and forgive else 0
        debt = remainder - forgiven
        cash = paid if method == "cash" else 0

        at = self.stamp(day, minute)
        self.add("payments", {"id": self.new_id(), "appointment_id": appt["id"], "amount": float(amount),
                              "currency": currency, "exchange_rate": float(rate), "amount_syp": float(paid),
                              "method": method, "created_at": at})
        if cash > 0:
            # written with the payment, in the same moment
            self.cash(day, minute, "service_revenue", cash, "SYP", 1, "إيراد خدمة نقدي", "appointment", appt["id"], at=at)
        appt.update({"status": "completed", "total_amount": float(total), "discount": float(discount),
                     "final_amount": float(final), "paid_amount_syp": paid,
                     "forgiven_amount_syp": forgiven or None, "credit_granted_syp": grant or None,
                     "credit_used_syp": used or None})
        for r in rows:
            r["commission_amount"] = float(js_round(exact(r["price_at_time"]) * exact(r["commission_rate"]) / 100
                                                    * Fraction(effective, final or 1)))
        if debt > 0:
            shares = {}
            for r in rows:
                share = js_round(exact(r["price_at_time"]) * exact(r["commission_rate"]) / 100 * Fraction(debt, final))
                if share > 0:
                    shares[r["barber_id"]] = shares.get(r["barber_id"], 0) + share
            row = {"id": self.new_id(), "customer_id": customer["id"], "appointment_id": appt["id"],
                   "amount": float(debt), "currency": "SYP", "exchange_rate": 1.0, "amount_syp": float(debt),
                   "paid_amount": 0.0, "exchange_diff_syp": 0.0, "status": "open", "date": day.isoformat(),
                   "created_at": at}
            if shares:
                row["barber_shares"] = json.dumps([{"barber_id": b, "amount": a} for b, a in shares.items()],
                                                  separators=(",", ":"))
            self.add("debts", row)
        if customer["id"] != WALK_IN:
            self.credit[customer["id"]] = (grants + [((day, minute), grant)] if grant else grants, spent + used)
        customer["visit_count"] += 1
        customer["total_paid"] = float(customer["total_paid"] + effective)
        customer["last_visit"] = day.isoformat()
        parts = ["مقبوض %d" % paid]
        if used > 0:
            parts.append("من الرصيد %d" % used)
        if grant > 0:
            parts.append("رصيد دائن ممنوح %d" % grant)
        if effective > final:
            parts.append("إكرامية %d" % (effective - final))
        if forgiven > 0:
            parts.append("إعفاء %d" % forgiven)
        if debt > 0:
            parts.append("دين %d" % debt)
        self.log(day, minute, "complete", "appointment", appt["id"], " · ".join(parts))

    # ------------------------------------------------------------ money

    def build_money(self):
        d = lambda i: self.day0 + dt.timedelta(days=i)
        self.cash(d(0), 535, "opening_cash", 250000, "SYP", 1, "الصندوق", notes="رصيد بداية الشهر")
        self.log(d(0), 535, "create", "cash_transaction", self.data["cash_transactions"][-1]["id"],
                 "%s — 250000 SYP" % CASH_LABEL["opening_cash"])

        # Expenses, each paid from the cash box.
        plan = [(0, "إيجار", 60000, "SYP", "cash", "مالك المحل", "إيجار الشهر"),
                (2, "مواد ومستلزمات", 18000, "SYP", "cash", "مستودع الجمال", "صبغات وأكسجين"),
                (6, "كهرباء وماء", 4500, "SYP", "cash", None, "فاتورة الكهرباء"),
                (9, "تسويق", 60, "USD", "transfer", "مطبعة الشهباء", "بطاقات وإعلانات"),
                (12, "مواد ومستلزمات", 12000, "SYP", "cash", "مستودع الجمال", "مناشف وقفازات"),
                (13, "كهرباء وماء", 4500, "SYP", "cash", None, "فاتورة الكهرباء"),
                (16, "صيانة", 7000, "SYP", "cash", "ورشة أبو محمد", "إصلاح مجفف الشعر"),
                (20, "كهرباء وماء", 4500, "SYP", "cash", None, "فاتورة الكهرباء"),
                (22, "مواد ومستلزمات", 1500, "TRY", "cash", "مستودع الجمال", "مستحضرات أظافر"),
                (24, "أخرى", 3000, "SYP", "cash", None, "ضيافة"),
                (27, "كهرباء وماء", 4500, "SYP", "cash", None, "فاتورة الكهرباء")]
        self.expenses_by_day = {}
        for i, cat, amount, currency, method, beneficiary, notes in plan:
            day = d(i)
            if day.weekday() == 4:
                day = d(i + 1)
            rate = 1 if currency == "SYP" else self.rate_on(currency, day)
            row = {"id": self.new_id(), "category_id": self.expense_category[cat], "amount": float(amount),
                   "currency": currency, "exchange_rate": float(rate), "date": day.isoformat(), "method": method,
                   "notes": notes, "amount_syp": float(syp_value(amount, currency, rate)),
                   "created_at": self.stamp(day, 560)}
            if beneficiary:
                row["beneficiary"] = beneficiary
            self.add("expenses", row)
            if method == "cash":  # only cash leaves the drawer
                self.cash(day, 560, "expense_payment", amount, currency, rate, beneficiary or "مصروف", "expense",
                          row["id"], notes)
            self.expenses_by_day[day] = self.expenses_by_day.get(day, 0) + row["amount_syp"]

        # Advances to barbers.
        for b, i, amount, currency, kind, count, reason in [(1, 12, 15000, "SYP", "installments", 3, "سلفة شخصية"),
                                                            (5, 2, 100, "USD", "full", 1, "مصاريف دراسة"),
                                                            (3, 19, 8000, "SYP", "full", 1, "سلفة طارئة")]:
            barber, day = self.barbers[b], d(i)
            rate = 1 if currency == "SYP" else self.rate_on(currency, day)
            total = syp_value(amount, currency, rate)
            adv = self.add("advances", {"id": self.new_id(), "barber_id": barber["id"], "amount": float(amount),
                                        "currency": currency, "exchange_rate": float(rate),
                                        "amount_syp": float(total), "date": day.isoformat(), "reason": reason,
                                        "deduction_type": kind, "installments_count": count,
                                        "remaining": float(total), "created_at": self.stamp(day, 570)})
            self.cash(day, 570, "advance_payment", amount, currency, rate, barber["name"], "advance", adv["id"], reason)
            if kind == "installments" and count > 1:
                part = js_round(total / count)
                for k in range(1, count + 1):
                    due = day + dt.timedelta(days=7 * k)
                    inst = self.add("advance_installments", {
                        "id": self.new_id(), "advance_id": adv["id"],
                        "amount": float(part if k < count else total - part * (count - 1)),
                        "due_date": due.isoformat(), "paid": 0, "created_at": adv["created_at"]})
                    if due < TAKEN:  # paid on its day
                        inst["paid"] = 1
                        inst["paid_date"] = due.isoformat()
                        adv["remaining"] = float(max(0, adv["remaining"] - inst["amount"]))
            if b == 3:  # repaid in full a week later
                settled = day + dt.timedelta(days=7)
                self.log(settled, 1200, "update", "advance", adv["id"],
                         "تحصيل كامل سلفة %s: %d SYP" % (barber["name"], adv["remaining"]))
                adv["remaining"] = 0.0

        # Debts from before the program (opening balances), two of them repaid in part.
        debtors = [c for c in self.customers if c["_joined"] < self.day0][:4]
        for k, (customer, amount, currency) in enumerate(zip(debtors, [15000, 24000, 100, 9000],
                                                             ["SYP", "SYP", "USD", "SYP"])):
            rate = 1 if currency == "SYP" else self.rate_on(currency, d(0))
            debt = self.add("debts", {"id": self.new_id(), "customer_id": customer["id"], "amount": float(amount),
                                      "currency": currency, "exchange_rate": float(rate),
                                      "amount_syp": float(syp_value(amount, currency, rate)), "paid_amount": 0.0,
                                      "exchange_diff_syp": 0.0, "status": "open", "date": d(0).isoformat(),
                                      "notes": "رصيد سابق", "created_at": self.stamp(d(0), 540)})
            self.log(d(0), 540, "create", "debt", debt["id"], "%d %s" % (amount, currency))
            repayments = {0: [(d(8), 5000, 1), (d(17), 10000, 1)], 2: [(d(23), 40, self.rate_on("USD", d(23)))]}.get(k, [])
            for day, step, rate_now in repayments:
                gain = js_round(exact(step) * (exact(rate_now) - exact(debt["exchange_rate"])))
                debt["paid_amount"] = float(debt["paid_amount"] + step)
                debt["exchange_diff_syp"] = float(debt["exchange_diff_syp"] + gain)
                debt["status"] = "paid" if debt["paid_amount"] >= debt["amount"] else "open"
                self.cash(day, 1000, "debt_collection", step, currency, rate_now, customer["name"], "debt", debt["id"])

        # Supplier payables.
        for party, desc, amount, currency, i, due, payments in [
                ("مستودع الجمال للمستحضرات", "بضاعة بالآجل", 40000, "SYP", 1, 20, [(15, 25000)]),
                ("مؤسسة النور للتجهيزات", "كرسي غسيل جديد", 300, "USD", 5, 40, []),
                ("مطبعة الشهباء", "لافتة المحل", 9000, "SYP", 3, 10, [(10, 9000)])]:
            day = d(i)
            rate = 1 if currency == "SYP" else self.rate_on(currency, day)
            row = self.add("payables", {"id": self.new_id(), "party_name": party, "description": desc,
                                        "amount": float(amount), "currency": currency, "exchange_rate": float(rate),
                                        "amount_syp": float(syp_value(amount, currency, rate)), "paid_amount": 0.0,
                                        "exchange_diff_syp": 0.0, "status": "open", "date": day.isoformat(),
                                        "due_date": (day + dt.timedelta(days=due)).isoformat(),
                                        "created_at": self.stamp(day, 580)})
            self.log(day, 580, "create", "payable", row["id"], "%s — %d %s" % (party, amount, currency))
            for j, step in payments:
                pay_day = d(j)
                row["paid_amount"] = float(row["paid_amount"] + step)
                row["status"] = "paid" if row["paid_amount"] >= row["amount"] else "open"
                self.cash(pay_day, 1010, "supplier_payment", step, currency, rate, party, "payable", row["id"])

        # The owner takes some cash out every Thursday.
        for day in self.days():
            if day.weekday() == 3 and day < TAKEN:
                self.cash(day, 1250, "owner_withdrawal", 150000, "SYP", 1, ACTOR, notes="مسحوبات أسبوعية")
                self.log(day, 1250, "create", "cash_transaction", self.data["cash_transactions"][-1]["id"],
                         "%s — 150000 SYP" % CASH_LABEL["owner_withdrawal"])

        # Rewards and penalties.
        for b, i, kind, amount, reason in [(0, 7, "reward", 3000, "أعلى تقييم من الزبونات"),
                                           (4, 14, "reward", 5000, "مكياج عروس مميز"),
                                           (7, 18, "penalty", 1500, "تأخير متكرر"),
                                           (2, 25, "reward", 2000, "مساعدة في الجرد")]:
            day = d(i)
            self.add("pay_adjustments", {"id": self.new_id(), "barber_id": self.barbers[b]["id"], "kind": kind,
                                         "amount": float(amount), "reason": reason, "date": day.isoformat(),
                                         "created_at": self.stamp(day, 1215)})

    def build_payouts_and_closings(self):
        appts_by_day = {}
        for a in self.data["appointments"]:
            appts_by_day.setdefault(a["date"], []).append(a)
        rows_by_appt = {}
        for r in self.data["appointment_services"]:
            rows_by_appt.setdefault(r["appointment_id"], []).append(r)
        pays_by_appt = {}
        for p in self.data["payments"]:
            pays_by_appt.setdefault(p["appointment_id"], []).append(p)

        # Weekly payouts of commissions, every Thursday evening, for the week's work.
        week = {}
        for day in self.days():
            for a in appts_by_day.get(day.isoformat(), []):
                if a["status"] == "completed":
                    for r in rows_by_appt[a["id"]]:
                        week[r["barber_id"]] = week.get(r["barber_id"], 0) + r["commission_amount"]
            for barber in self.barbers:
                if barber["pay_model"] == "daily" and (barber["id"], day) not in self.absent:
                    week[barber["id"]] = week.get(barber["id"], 0) + barber["fixed_wage"]
            if day.weekday() == 3 and day < TAKEN:
                for barber in self.barbers:
                    due = week.get(barber["id"], 0)
                    if barber["pay_model"] == "weekly":
                        due += barber["fixed_wage"]
                    amount = int(due * 0.9 // 50 * 50)
                    if amount > 0:
                        self.cash(day, 1260, "barber_payment", amount, "SYP", 1, barber["name"], "barber",
                                  barber["id"], "دفعة من مستحقات الأسبوع")
                week = {}

        # Each day is closed against what the drawer holds at its end: every cash row dated up to it.
        net_by_day = {}
        for c in self.data["cash_transactions"]:
            net_by_day[c["date"]] = net_by_day.get(c["date"], 0) + (c["amount_syp"] if c["direction"] == "in"
                                                                    else -c["amount_syp"])
        for day in self.days():
            if day >= TAKEN:
                continue
            visits = appts_by_day.get(day.isoformat(), [])
            done = [a for a in visits if a["status"] == "completed"]
            revenue = sum(max(0, (a["paid_amount_syp"] if a.get("paid_amount_syp") is not None else a["final_amount"])
                              + (a.get("credit_used_syp") or 0) - (a.get("credit_granted_syp") or 0)) for a in done)
            pays = [p for a in done for p in pays_by_appt.get(a["id"], [])]
            total_cash = sum(p["amount_syp"] for p in pays if p["method"] == "cash")
            total_other = sum(p["amount_syp"] for p in pays if p["method"] != "cash")
            expenses = self.expenses_by_day.get(day, 0)
            expected = sum(net for date, net in net_by_day.items() if date <= day.isoformat())
            row = {"id": self.new_id(), "date": day.isoformat(), "total_revenue": float(revenue),
                   "total_cash": float(total_cash), "total_other": float(total_other),
                   "appointments_count": len(visits), "completed_count": len(done),
                   "cancelled_count": sum(1 for a in visits if a["status"] == "cancelled"),
                   "barber_dues": float(sum(r["commission_amount"] for a in done for r in rows_by_appt[a["id"]])),
                   "total_expenses": float(expenses), "cash_expected": float(expected),
                   "cash_actual": float(expected), "difference": 0.0, "expected_rule": DRAWER_EXPECTED_RULE,
                   "created_at": self.stamp(day, 21 * 60 + 20)}
            self.add("daily_closings", row)

    def build_settings(self):
        at = self.stamp(self.day0 - dt.timedelta(days=60), 600, 0).replace("T", " ")[:19]
        week = [{"closed": False, "open": "14:00" if i == 5 else "09:00", "close": "21:00"} for i in range(7)]
        for key, value in [("mig_pay_model_and_v1", "done"), ("mig_walkin_customer_v1", "done"),
                           ("salon_name", "صالون ليالي حلب"), ("default_currency", "SYP"), ("pref_theme", "system"),
                           ("salon_working_hours", json.dumps(week, ensure_ascii=False, separators=(",", ":"))),
                           ("show_walk_in_on_board", "1"), ("auto_backup_count", "7"), ("demo_offer_done", "1")]:
            self.add("application_settings", {"key": key, "value": value, "updated_at": at})

    # ------------------------------------------------------------ checks and output

    def finish(self):
        for table in ("appointments", "appointment_services", "payments", "cash_transactions", "activity_log",
                      "debts", "attendance", "expenses"):
            self.data[table].sort(key=lambda r: r["created_at"])
        for row in self.customers:
            del row["_joined"]
        for row in self.barbers:
            del row["_services"]
        for table, rows in self.data.items():
            for row in rows:
                for key in list(row):
                    if row[key] is None:
                        del row[key]
                    elif key in REAL_COLUMNS.get(table, ()):
                        row[key] = float(row[key])
        self.check()

    def check(self):
        """The invariants the store's rules keep; a generator fault stops here."""
        data = self.data
        assert not data["users"], "the demo must not ship users"
        for table, rows in data.items():
            for row in rows:
                for key in ("created_by", "received_by", "approved_by", "closed_by", "set_by", "user_id"):
                    assert key not in row, (table, key)
        appts = data["appointments"]
        dates = {a["date"] for a in appts}
        in_month = [a for a in appts if a["date"] <= TAKEN.isoformat()]
        assert len(data["barbers"]) == 8 and len(data["customers"]) == 101 and len(in_month) > 1800, len(in_month)
        assert min(dates) == self.day0.isoformat(), min(dates)
        pays = {}
        for p in data["payments"]:
            pays.setdefault(p["appointment_id"], []).append(p)
        revenue = {c["ref_id"]: c for c in data["cash_transactions"] if c["type"] == "service_revenue"}
        counts = {}
        for a in appts:
            if a["status"] != "completed":
                assert a["id"] not in pays and a["id"] not in revenue
                continue
            ps = pays[a["id"]]
            assert a["paid_amount_syp"] == sum(p["amount_syp"] for p in ps)
            cash = sum(p["amount_syp"] for p in ps if p["method"] == "cash")
            if cash:
                assert revenue[a["id"]]["amount"] == cash
            else:
                assert a["id"] not in revenue
            value = max(0, a["paid_amount_syp"] + a.get("credit_used_syp", 0) - a.get("credit_granted_syp", 0))
            c = counts.setdefault(a["customer_id"], [0, 0, ""])
            c[0] += 1
            c[1] += value
            c[2] = max(c[2], a["date"])
        for customer in data["customers"]:
            visits, paid, last = counts.get(customer["id"], [0, 0, None])
            assert customer["visit_count"] == visits and customer["total_paid"] == paid, customer["name"]
            assert customer.get("last_visit") == last
        balance = {}
        paid_at = {a: min(p["created_at"] for p in ps) for a, ps in pays.items()}
        for a in sorted((a for a in appts if a["status"] == "completed"), key=lambda a: paid_at[a["id"]]):
            b = balance.get(a["customer_id"], 0) + a.get("credit_granted_syp", 0) - a.get("credit_used_syp", 0)
            assert b >= 0, "credit used before it was granted"
            balance[a["customer_id"]] = b
        ids = {t: {r.get("id") for r in rows} for t, rows in data.items()}
        refs = [("appointments", "customer_id", "customers"), ("appointments", "barber_id", "barbers"),
                ("appointment_services", "appointment_id", "appointments"),
                ("appointment_services", "service_id", "services"), ("payments", "appointment_id", "appointments"),
                ("debts", "customer_id", "customers"), ("debts", "appointment_id", "appointments"),
                ("advance_installments", "advance_id", "advances"), ("package_items", "package_id", "packages"),
                ("attendance", "barber_id", "barbers"), ("leaves", "barber_id", "barbers"),
                ("advances", "barber_id", "barbers"), ("customers", "preferred_barber_id", "barbers")]
        for table, column, parent in refs:
            for row in data[table]:
                assert column not in row or row[column] in ids[parent], (table, column)

    def dump(self):
        out = ['{"app":"sorvane-pro","version":1,"exported_at":"%s","data":{' %
               (dt.datetime.combine(TAKEN, dt.time(13, 30)) - UTC_OFFSET).strftime("%Y-%m-%dT%H:%M:%S.000Z")]
        for i, table in enumerate(COLLECTIONS):
            rows = self.data[table]
            body = ",\n".join(json.dumps(r, ensure_ascii=False, separators=(",", ":")) for r in rows)
            out.append('"%s":[%s%s%s]%s' % (table, "\n" if rows else "", body, "\n" if rows else "",
                                             "," if i + 1 < len(COLLECTIONS) else ""))
        out.append("}}\n")
        return "\n".join(out)


def build():
    demo = Demo()
    demo.build_catalogue()
    demo.build_people()
    demo.build_attendance()
    demo.build_visits()
    demo.build_money()
    demo.build_payouts_and_closings()
    demo.build_settings()
    demo.finish()
    return demo


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--out", default=DEFAULT_OUT)
    p.add_argument("--check", action="store_true", help="compare with the committed file instead of writing")
    args = p.parse_args()
    demo = build()
    text = demo.dump()
    if args.check:
        with open(args.out, encoding="utf-8") as f:
            same = f.read() == text
        print("up to date" if same else "%s differs from the generator's output" % args.out)
        return 0 if same else 1
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)
    counts = ", ".join("%s %d" % (t, len(r)) for t, r in demo.data.items() if r)
    print("wrote %s: %s" % (args.out, counts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
