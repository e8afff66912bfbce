// What a day's revenue holds, said wherever it is shown (the home page, the daily closing): the
// visits completed that day, while the period report shows the collections of visits' debts apart.
export const dayRevenueNote =
  "الإيراد هنا قيمة الزيارات المكتملة في اليوم؛ ولا يدخل فيه تحصيل ديون الزيارات، الذي يظهر سطراً مستقلاً في تقرير الإيرادات والأرباح.";
