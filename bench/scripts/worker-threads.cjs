// Node.js peer of the script-thread benchmark: milliseconds per start of a worker that sums
// the two numbers it is given and posts the sum back, until the worker has exited. Prints the
// figure for argv[2] cycles (default 50), after one cycle to warm up.
const { Worker } = require("worker_threads");

const body = "const w = require('worker_threads'); w.parentPort.postMessage(w.workerData[0] + w.workerData[1]);";

function cycle() {
    return new Promise((resolve, reject) => {
        const worker = new Worker(body, { eval: true, workerData: [2, 3] });
        let result;
        worker.on("message", (message) => { result = message; });
        worker.on("error", reject);
        worker.on("exit", () => resolve(result));
    });
}

(async () => {
    const cycles = Number(process.argv[2] || 50);
    await cycle();
    const start = process.hrtime.bigint();
    for (let i = 0; i < cycles; ++i) {
        if ((await cycle()) !== 5) {
            throw new Error("wrong sum");
        }
    }
    console.log((Number(process.hrtime.bigint() - start) / 1e6 / cycles).toFixed(4));
})();
