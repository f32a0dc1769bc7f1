// DateTime: fields with their getters and setters, and seconds since 1970 both ways under the
// calendar's validity rules.
Script.requireExtension("Console");
Script.requireExtension("DateTime");

function fields(d) {
    return d.getYear() + "-" + d.getMonth() + "-" + d.getDay() + " " + d.getHour() + ":" + d.getMinute() + ":" +
        d.getSecond() + "." + d.getMilliseconds() + " dow " + d.getDayOfWeek();
}

var now = new DateTime();
Console.writeLn(now + " " + (now ? "true" : "false") + " " + (now.getMonth() >= 1 && now.getMonth() <= 12) + " " +
    (now.getDayOfWeek() <= 6) + " " + (now.getYear() >= 2024));
// A released object's fields never reach the next one.
now.setYear(1700);
now = null;
Console.writeLn(new DateTime().getYear() >= 2024);

var d = new DateTime();
Console.writeLn(d.fromUnixTime(0) + " " + fields(d) + " " + d.toUnixTime());
Console.writeLn(d.fromUnixTime(86400.9) + " " + fields(d));
Console.writeLn(d.fromUnixTime(2147483648) + " " + fields(d) + " " + d.toUnixTime());
Console.writeLn(d.fromUnixTime(4102444800) + " " + fields(d));
Console.writeLn(d.fromUnixTime(910670515199) + " " + fields(d) + " " + Convert.numberFormat(d.toUnixTime(), 0));
// Past the year 30827, negative or not a number: refused, the fields unchanged.
Console.writeLn([d.fromUnixTime(910670515200), d.fromUnixTime(18446744073709551616), d.fromUnixTime(-1),
    d.fromUnixTime(0 * -1), d.fromUnixTime(NaN), d.fromUnixTime()].join(",") + " " + fields(d));

d.fromUnixTime(1);
Console.writeLn(d.setMilliseconds(999) + " " + d.toUnixTime());
Console.writeLn(d.setDayOfWeek(6) + " " + d.getDayOfWeek() + " " + d.toUnixTime());
Console.writeLn([d.setHour(7.9), d.getHour(), d.setHour(-1), d.setHour(0 * -1), d.setHour(NaN), d.setHour(),
    d.setHour(Infinity), d.getHour()].join(","));
Console.writeLn([d.setYear(65536), d.getYear(), d.setYear(70000), d.getYear(), d.setMinute("12"), d.getMinute()].join(","));

// Fields that form no valid date give undefined; dates before 1970 give negative counts.
function secondsAt(year, month, day, hour, minute, second, milliseconds) {
    var t = new DateTime();
    t.setYear(year);
    t.setMonth(month);
    t.setDay(day);
    t.setHour(hour);
    t.setMinute(minute);
    t.setSecond(second);
    t.setMilliseconds(milliseconds);
    var seconds = t.toUnixTime();
    return Script.isNumber(seconds) ? Convert.numberFormat(seconds, 0) : seconds;
}
var dates = [
    [2024, 2, 29, 12, 0, 0, 0], [2023, 2, 29, 0, 0, 0, 0], [1900, 2, 29, 0, 0, 0, 0], [2000, 2, 29, 0, 0, 0, 0],
    [2024, 4, 31, 0, 0, 0, 0], [2024, 13, 1, 0, 0, 0, 0], [2024, 0, 1, 0, 0, 0, 0], [2024, 1, 0, 0, 0, 0, 0],
    [2024, 1, 1, 24, 0, 0, 0], [2024, 1, 1, 0, 60, 0, 0], [2024, 1, 1, 0, 0, 60, 0], [2024, 1, 1, 0, 0, 0, 1000],
    [1601, 1, 1, 0, 0, 0, 0], [1600, 12, 31, 23, 59, 59, 999], [1969, 12, 31, 23, 59, 59, 999],
    [30827, 12, 31, 23, 59, 59, 999], [30828, 1, 1, 0, 0, 0, 0]
];
for (var i = 0; i < dates.length; ++i) {
    var t = dates[i];
    Console.writeLn(t.join("-") + ": " + secondsAt(t[0], t[1], t[2], t[3], t[4], t[5], t[6]));
}

try {
    DateTime.prototype.getYear.call(new Array());
} catch (e) {
    Console.writeLn(e.message);
}
