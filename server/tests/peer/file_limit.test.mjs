// At its open-file limit the local server goes on serving: connections that wait for nothing give way to new ones, and
// while none can, new connections wait in the queue without the server busying itself with them.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { connect } from "node:net";
import { WebSocket } from "ws";
import { Server, deviceId, localOnly, until } from "./harness.mjs";

const skip = localOnly("the local server's own connection limit");
// Started with a soft limit below the hard one, which the server takes; it keeps 64 files back for its data and log.
const fileLimit = { soft: 96, hard: 192 };
const capacity = fileLimit.hard - 64;
const progress = { collection: "MainProgress", key: "PlayerProgress" };
/// What one session keeps open at most; past it, its socket opened first is closed.
const socketsPerSession = 4;

let server;
before(async () => {
  if (!skip) server = await Server.start({ fileLimit });
});
after(() => server?.stop());

/// Connections that send nothing, in the order they were opened; `ended` turns true when the server closes one.
function openIdle(count) {
  return Promise.all(
    Array.from({ length: count }, () => {
      const socket = connect({ port: server.port, host: "127.0.0.1" });
      socket.on("error", () => {});
      socket.once("close", () => (socket.ended = true));
      return new Promise((resolve) => socket.once("connect", () => resolve(socket)));
    }),
  );
}

/// A health check on a connection of its own; `answered` turns true with the answer.
function healthCheck() {
  const check = { text: "" };
  const socket = connect({ port: server.port, host: "127.0.0.1" }, () =>
    socket.write("GET /healthcheck HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"),
  );
  socket.setEncoding("utf8");
  socket.on("data", (text) => (check.text += text));
  socket.on("error", (error) => (check.error = error));
  socket.once("close", () => (check.answered = true));
  return check;
}

/// The processor time the server has used, in seconds.
function processorSeconds() {
  const fields = readFileSync(`/proc/${server.child.pid}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

const limitLines = () => server.log.filter((line) => /connections are open, of the \d+ that the open-file limit leaves/.test(line));

test("at the limit the connections idle longest give way to new work, and the server says so once", { skip, timeout: 120000 }, async () => {
  assert.ok(server.log.some((line) => line.includes(`up to ${capacity} connections (open-file limit ${fileLimit.hard})`)),
    `the soft limit is raised to the hard one: ${server.log.join(" | ")}`);
  const idle = await openIdle(capacity + 72);

  // Each on connections of its own, behind every idle one in the queue.
  const session = await server.client().authenticateDevice(deviceId(), true);
  await server.client().writeStorageObjects(session, [{ ...progress, value: { Coins: 3 } }]);
  const read = await server.client().readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] });
  assert.deepEqual(read.objects[0].value, { Coins: 3 });
  const check = healthCheck();
  await until("the health check's answer", () => check.answered);
  assert.match(check.text, /^HTTP\/1\.1 200 /);

  await until("the idle connections to give way", () => idle.filter((socket) => socket.ended).length >= 72);
  const ended = idle.filter((socket) => socket.ended).length;
  assert.ok(idle.slice(-capacity / 2).every((socket) => !socket.ended), `the newest wait on (${ended} of ${idle.length} ended)`);
  assert.equal(limitLines().length, 1, server.log.join("\n"));

  for (const socket of idle) socket.destroy();
  await until("the line that the time at the limit is over", () =>
    server.log.some((line) => /connections are open, of \d+: \d+ idle ones were closed to make room/.test(line)));
});

/// Connections that send a request a byte at a time, one every 0.9 s, or a sign-in's headers and part of its body and
/// then nothing; `ended` turns true when the server closes one.
async function openSlow(count, kind) {
  const request = "GET /healthcheck HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const signIn = "POST /v2/account/authenticate/device HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
    "Content-Length: 60\r\n\r\n{\"id\": \"";
  const sockets = await openIdle(count);
  for (const socket of sockets) {
    if (kind === "half-sent sign-ins") {
      socket.write(signIn);
      continue;
    }
    let sent = 0;
    const drip = setInterval(() => socket.write(request[sent++ % request.length]), 900);
    socket.once("close", () => clearInterval(drip));
  }
  return sockets;
}

for (const kind of ["requests a byte at a time", "half-sent sign-ins"]) {
  test(`at the limit a connection whose request falls behind gives way as an idle one does: ${kind}`, { skip, timeout: 120000 }, async () => {
    const slow = await openSlow(capacity + 40, kind);
    const started = Date.now();
    const checks = Array.from({ length: 10 }, () => healthCheck());
    const session = await server.client().authenticateDevice(deviceId(), true);
    await server.client().writeStorageObjects(session, [{ ...progress, value: { Coins: 7 } }]);
    const read = await server.client().readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] });
    assert.deepEqual(read.objects[0].value, { Coins: 7 });
    await until("the health checks' answers", () => checks.every((check) => check.answered));
    assert.ok(checks.every((check) => /^HTTP\/1\.1 200 /.test(check.text)), checks.map((check) => check.text).join(" | "));
    // Well before the read time-out of 30 s would have freed their files.
    const seconds = (Date.now() - started) / 1000;
    assert.ok(seconds < 20, `answered after ${seconds} s`);
    assert.ok(slow.some((socket) => socket.ended), "slow ones gave way");
    for (const socket of slow) socket.destroy();
  });
}

test("while no connection can give way, new ones wait without the server spinning, and are taken when one ends", { skip, timeout: 120000 }, async () => {
  // Realtime sockets never give way: once they fill the capacity, nothing can. Each session keeps a few of them.
  const sessions = [];
  for (let count = 0; count < capacity / socketsPerSession; ++count)
    sessions.push(await server.client().authenticateDevice(deviceId(), true));
  const sockets = [];
  let ended = 0;
  while (sockets.length < capacity) {
    const session = sessions[Math.floor(sockets.length / socketsPerSession)];
    const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws?format=json&token=${session.token}`);
    socket.once("close", () => ended++);
    await new Promise((resolve, reject) => socket.once("open", resolve).once("error", reject));
    sockets.push(socket);
  }
  const check = healthCheck();
  const before = processorSeconds();
  const started = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const used = processorSeconds() - before;
  const elapsed = (Date.now() - started) / 1000;
  assert.ok(!check.answered, "no connection is taken past the limit");
  assert.ok(used < 0.15 * elapsed, `the server used ${used} s of processor time in ${elapsed} s`);

  sockets.pop().close();
  await until("the health check's answer once a socket ended", () => check.answered);
  assert.match(check.text, /^HTTP\/1\.1 200 /);
  for (const socket of sockets) socket.close();
  await until("the sockets' ends", () => ended === capacity);
});

// One session that opens its socket again and again took nearly all the files, and the other players went unserved.
test("a session that opens its socket a thousand times keeps the few newest, and the server serves the others", { skip, timeout: 180000 }, async () => {
  const own = await Server.start({ fileLimit: { soft: 1024, hard: 1024 } });
  try {
    const session = await own.client().authenticateDevice(deviceId(), true);
    const sockets = Array.from({ length: 1000 }, () => {
      const socket = new WebSocket(`ws://127.0.0.1:${own.port}/ws?format=json&token=${session.token}`);
      socket.on("error", () => {});
      socket.once("open", () => (socket.opened = true));
      socket.once("close", () => (socket.ended = true));
      return socket;
    });
    await until("every socket to open or end", () => sockets.every((socket) => socket.opened || socket.ended), 60);

    const started = Date.now();
    const other = await own.client().authenticateDevice(deviceId(), true);
    await own.client().writeStorageObjects(other, [{ ...progress, value: { Coins: 5 } }]);
    const read = await own.client().readStorageObjects(other, { object_ids: [{ ...progress, user_id: other.user_id }] });
    assert.deepEqual(read.objects[0].value, { Coins: 5 });
    const health = await own.fetch("/healthcheck");
    assert.equal(health.status, 200);
    const seconds = (Date.now() - started) / 1000;
    assert.ok(seconds < 10, `served after ${seconds} s`);

    await until("the session's sockets to be the few it may keep", () =>
      sockets.filter((socket) => !socket.ended).length <= socketsPerSession, 30);
    const open = sockets.filter((socket) => !socket.ended);
    assert.equal(open.length, socketsPerSession);
    // What is left still answers.
    const pong = new Promise((resolve) => open[0].once("message", (text) => resolve(JSON.parse(text))));
    open[0].send(JSON.stringify({ cid: "1", ping: {} }));
    assert.deepEqual((await pong).cid, "1");
    for (const socket of sockets) socket.terminate();
  } finally {
    await own.stop();
  }
});
