// Shell's processes and environment: exit codes of the command processor and of the four
// start forms, missing programs, shown and hidden standard streams, children left running,
// their end and their termination, the environment seen by children, the current directory.
Script.requireExtension("Console");
Script.requireExtension("Shell");

var folder = Shell.getenv("TMPDIR");
folder = (folder == "" ? "/tmp" : folder) + "/shell-processes";
if (!Shell.mkdir(folder)) {
    throw new Error("no folder of our own");
}
function script(name, text) {
    Shell.filePutContents(folder + "/" + name, text);
    return "sh " + folder + "/" + name;
}
// Children left running stop by themselves within half a minute should a test fail.
// Waits a bounded while for a child left running to end.
function ended(id) {
    for (var i = 0; i < 200 && !Shell.isProcessTerminated(id); i++) Shell.system("sleep 0.01");
    return Shell.isProcessTerminated(id);
}

Console.writeLn("-- system");
Console.writeLn([Shell.system("exit 3"), Shell.system("true"), Shell.system("kill -9 $$"), Shell.system("no-such-program-here 2>/dev/null"),
                 Shell.system("test \"$0\" = /bin/sh")].join(" "));

Console.writeLn("-- execute");
var exit5 = script("exit5.sh", "exit 5");
Console.writeLn([Shell.execute(exit5), Shell.executeHidden(exit5), Shell.execute("false"), Shell.execute("true"),
                 Shell.execute("no-such-program-here"), Shell.executeHidden("no-such-program-here"), Shell.execute(""),
                 Shell.execute("sh -c \"kill -TERM $$\"")].join(" "));
Console.writeLn(Shell.execute("sh -c \"test \\\"$1 $2\\\" = \\\"a b c\\\"\" - \"a b\" c") + " " + Shell.execute("exit5.sh"));
Console.writeLn(Shell.executeNoWait("no-such-program-here") + " " + Shell.executeHiddenNoWait("no-such-program-here"));

Console.writeLn("-- streams");
var shown = script("shown.sh", "for fd in 0 1 2; do [ /proc/self/fd/$fd -ef /proc/$PPID/fd/$fd ] || exit 1; done");
var hidden = script("hidden.sh", "for fd in 0 1 2; do [ /proc/self/fd/$fd -ef /dev/null ] || exit 1; done; echo seen; echo seen >&2");
Console.writeLn(Shell.execute(shown) + " " + Shell.executeHidden(hidden) + " " + Shell.executeHidden(shown) + " " + Shell.execute("sh -c \"exit 0\""));
var id = Shell.executeHiddenNoWait(hidden);
Console.writeLn((id > 0) + " " + ended(id));

Console.writeLn("-- children left running");
var sleeper = Shell.executeNoWait("sleep 30");
Console.writeLn((sleeper > 0) + " " + Shell.isProcessTerminated(sleeper) + " " + Shell.terminateProcess(sleeper, 0) + " " + Shell.isProcessTerminated(sleeper));
var quick = Shell.executeNoWait("true");
Console.writeLn(ended(quick) + " " + Shell.terminateProcess(quick, 0) + " " + Shell.terminateProcess(quick, 100));
var polite = Shell.executeHiddenNoWait(script("polite.sh", "trap 'exit 0' TERM; for i in $(seq 600); do sleep 0.05; done"));
Shell.system("sleep 0.2");
Console.writeLn(Shell.terminateProcess(polite, 5000) + " " + Shell.isProcessTerminated(polite));
var stubborn = Shell.executeHiddenNoWait(script("stubborn.sh", "trap '' TERM; for i in $(seq 600); do sleep 0.05; done"));
Shell.system("sleep 0.2");
Console.writeLn(Shell.terminateProcess(stubborn, 200) + " " + Shell.isProcessTerminated(stubborn));
Console.writeLn([Shell.isProcessTerminated(0), Shell.isProcessTerminated(-1), Shell.isProcessTerminated(NaN),
                 Shell.isProcessTerminated(Infinity), Shell.isProcessTerminated(2147483648), Shell.isProcessTerminated(4294967295),
                 Shell.isProcessTerminated(1), Shell.terminateProcess(0, 0), Shell.terminateProcess(NaN, NaN)].join(" "));

Console.writeLn("-- environment");
Console.writeLn(Shell.setenv("NUVRA_TEST_VALUE", "Va lue") + " " + Shell.getenv("NUVRA_TEST_VALUE") + " " +
                Shell.isEnv("NUVRA_TEST_VALUE", "Va lue") + " " + Shell.isEnv("NUVRA_TEST_VALUE", "va lue") + " " +
                Shell.execute("sh -c \"test \\\"$NUVRA_TEST_VALUE\\\" = \\\"Va lue\\\"\""));
Console.writeLn(Shell.setenv("NUVRA_TEST_VALUE", "") + " [" + Shell.getenv("NUVRA_TEST_VALUE") + "] " +
                Shell.isEnv("NUVRA_TEST_VALUE", "") + " " + Shell.execute("sh -c \"test -z \\\"${NUVRA_TEST_VALUE+set}\\\"\"") + " " +
                Shell.isEnv("NUVRA_NEVER_SET", "") + " [" + Shell.getenv("NUVRA_NEVER_SET") + "] " + Shell.setenv("A=B", "x") + " " +
                Shell.setenv("", "x"));

Console.writeLn("-- directory and platform");
var before = Shell.getcwd();
Console.writeLn(Shell.chdir(folder) + " " + (Shell.getcwd() == folder) + " " + Shell.execute("sh -c \"test \\\"$(pwd)\\\" = \\\"" + folder + "\\\"\"") + " " +
                Shell.chdir("missing") + " " + (Shell.getcwd() == folder) + " " + Shell.chdir(before) + " " + (Shell.getcwd() == before));
Console.writeLn([Shell.is("linux"), Shell.is("win"), Shell.is("Linux"), Shell.is("windows"), Shell.is(), Shell.is("linux\x00")].join(" "));
Console.writeLn(Shell.removeDirRecursively(folder));
