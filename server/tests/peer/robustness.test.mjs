// Bad input answers the server's error form with the right code, logs one line and changes nothing; a server
// killed while writing keeps every write it acknowledged.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { connect } from "node:net";
import { HTTP_KEY, Server, codeOf, deviceId, localOnly, until } from "./harness.mjs";

let server;
let client;
before(async () => {
  server = await Server.start();
  client = server.client();
});
after(() => server.stop());

const progress = { collection: "MainProgress", key: "PlayerProgress" };

test("bad requests are refused with the right code and one log line, and leave the data as it was", { skip: localOnly("the local server's own refusals and log; the differential test holds Nakama's") }, async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 7 } }]);
  const read = async () =>
    (await client.readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] })).objects[0];
  const before = await read();

  const token = session.token;
  const write = (body) => ({ path: "/v2/storage", method: "PUT", token, body });
  const deep = "[".repeat(5000) + "]".repeat(5000);
  const cases = [
    ["malformed JSON", write('{"objects": [{"collection": "MainProgress",'), 400, 3],
    ["a value that is no JSON object", write(JSON.stringify({ objects: [{ ...progress, value: "[1,2]" }] })), 400, 3],
    ["a value that is no JSON", write(JSON.stringify({ objects: [{ ...progress, value: "{Coins: 1" }] })), 400, 3],
    ["a list of the wrong type", write(JSON.stringify({ objects: { ...progress, value: "{}" } })), 400, 3],
    ["a key of the wrong type", write(JSON.stringify({ objects: [{ ...progress, key: 5, value: "{}" }] })), 400, 3],
    ["a permission out of range", write(JSON.stringify({ objects: [{ ...progress, value: "{}", permission_read: 9 }] })), 400, 3],
    ["a deeply nested body", write(`{"objects": ${deep}}`), 400, 3],
    // Not the save, whose members the module reads first and refuses itself.
    ["a deeply nested value", write(JSON.stringify({ objects: [{ collection: "Notes", key: "n", value: `{"a": ${deep}}` }] })), 400, 3],
    ["a body over the limit", write(JSON.stringify({ objects: [{ ...progress, value: JSON.stringify({ pad: "x".repeat(2 << 20) }) }] })), 400, 3],
    ["an unknown path", { path: "/v2/nothing/here", token }, 404, 5],
    ["a wrong server key", { path: "/v2/account/authenticate/device", method: "POST", key: "guess", body: '{"id":"device-123456"}' }, 401, 16],
    ["no server key", { path: "/v2/account/authenticate/device", method: "POST", body: '{"id":"device-123456"}' }, 401, 16],
    ["a device id of the wrong type", { path: "/v2/account/authenticate/device", method: "POST", key: "defaultkey", body: '{"id": 12345678901}' }, 400, 3],
    ["no token", { path: "/v2/storage", method: "PUT", body: "{}" }, 401, 16],
    ["a forged token", { ...write(JSON.stringify({ objects: [{ ...progress, value: "{}" }] })), token: token.slice(0, -4) + "AAAA" }, 401, 16],
    ["an RPC payload that is no string", { path: "/v2/rpc/log_active_days", method: "POST", token, body: '{"activeDays": 1}' }, 400, 3],
    ["a bad list limit", { path: "/v2/storage/MainProgress?limit=5000", token }, 400, 3],
    ["a malformed cursor", { path: "/v2/notification?limit=10&cacheable_cursor=%%%", token }, 400, 3],
  ];
  for (const [name, request, status, code] of cases) {
    const lines = server.log.length;
    const answer = await server.fetch(request.path, request);
    assert.equal(answer.status, status, name);
    assert.equal(answer.json?.code, code, name);
    assert.equal(typeof answer.json.message, "string", name);
    // The line is written before the answer, but may be read after it.
    await until(`the line of ${name}`, () => server.log.length > lines, 10);
    assert.equal(server.log.length - lines, 1, `${name}: ${server.log.slice(lines).join(" | ")}`);
  }
  assert.deepEqual(await read(), before);
  // The server still answers.
  assert.ok((await client.getAccount(session)).user.id);
});

// A client that is still sending a refused body must get its answer and an orderly end, not a reset connection,
// however slowly it sends (as a loaded machine does).
test("a body over the limit, sent in pieces, gets its refusal and an orderly end", { skip: localOnly("the local server's connection handling") }, async () => {
  const piece = Buffer.alloc(1536 * 1024, "x");
  // Half open, as a client that sends its whole request before it reads the answer.
  const socket = connect({ port: server.port, host: "127.0.0.1", allowHalfOpen: true });
  let answer = "";
  let failure;
  socket.setEncoding("utf8");
  socket.on("data", (text) => (answer += text));
  socket.on("error", (error) => (failure = error));
  const closed = new Promise((resolve) => socket.once("close", resolve));
  await new Promise((resolve) => socket.once("connect", resolve));
  socket.write(`PUT /v2/storage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n` +
    `Content-Length: ${2 * piece.length}\r\n\r\n`);
  socket.write(piece);
  // Long enough for the server to have answered and ended its side.
  await new Promise((resolve) => setTimeout(resolve, 300));
  socket.end(piece);
  await closed;
  assert.equal(failure, undefined);
  assert.match(answer, /^HTTP\/1\.1 400 /);
  assert.equal(JSON.parse(answer.slice(answer.indexOf("\r\n\r\n") + 4)).code, 3);
});

test("a module call that never ends is stopped, and the server goes on", { skip: localOnly("the local server's limits") }, async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  const started = Date.now();
  const answer = await server.fetch(`/v2/rpc/support_spin?http_key=${HTTP_KEY}&unwrap`, { method: "POST", body: "" });
  assert.equal(answer.json.code, 13);
  assert.ok(Date.now() - started < 30000);
  assert.deepEqual((await client.rpc(session, "log_active_days", { activeDays: 1 })).payload, { total: 1 });
});

test("identifiers with SQL or path text in them are only names", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  const odd = ["x'); DROP TABLE storage; --", "../../etc/passwd", "naïve ☃", "%2e%2e"];
  for (const key of odd) await client.writeStorageObjects(session, [{ collection: "Odd", key, value: { key } }]);
  const list = await client.listStorageObjects(session, "Odd", session.user_id, 100);
  assert.deepEqual(list.objects.map((o) => o.value.key).sort(), [...odd].sort());
  const notFound = await server.fetch("/v2/rpc/..%2F..%2Fetc%2Fpasswd", { method: "POST", token: session.token, body: '""' });
  assert.equal(notFound.json.code, 5);
});

// A Nakama node keeps its sessions in memory; the local server signs with keys of each run. A client that meets the
// refusal signs in again and finds its account as it left it.
test("a restarted server refuses the sessions and refresh tokens it gave out, and a new sign-in finds the account", async () => {
  const victim = await Server.start();
  try {
    const id = deviceId();
    const session = await victim.client().authenticateDevice(id, true);
    const ack = await victim.client().writeStorageObjects(session, [{ ...progress, value: { Coins: 25 } }]);
    await victim.restart();
    const after = victim.client();
    assert.equal(await codeOf(after.getAccount(session)), 16, "the session");
    assert.equal(await codeOf(after.sessionRefresh(session)), 16, "its refresh");
    assert.equal(await codeOf(after.writeStorageObjects(session, [{ ...progress, value: { Coins: 26 } }])), 16, "a write");
    const again = await after.authenticateDevice(id, false);
    assert.equal(again.user_id, session.user_id);
    const read = await after.readStorageObjects(again, { object_ids: [{ ...progress, user_id: again.user_id }] });
    assert.deepEqual(read.objects[0].value, { Coins: 25 });
    assert.equal(read.objects[0].version, ack.acks[0].version, "the refused write changed nothing");
  } finally {
    await victim.stop();
  }
});

test("a server killed while writing reopens with every acknowledged write", { skip: localOnly("Nakama's data lives only while its harness runs") }, async () => {
  const victim = await Server.start();
  try {
    const ids = Array.from({ length: 20 }, () => deviceId());
    let devices = await Promise.all(ids.map((id) => victim.client().authenticateDevice(id, true)));
    const acknowledged = devices.map(() => []);
    const versions = devices.map(() => "");
    const count = () => acknowledged.reduce((sum, list) => sum + list.length, 0);
    for (let round = 0; round < 3; round++) {
      const writing = victim.client();
      const start = count();
      let running = true;
      const writers = devices.map(async (session, d) => {
        for (let i = acknowledged[d].length; running; i++) {
          try {
            const ack = await writing.writeStorageObjects(session, [{ ...progress, value: { [`M${i}`]: i }, version: versions[d] }]);
            versions[d] = ack.acks[0].version;
            acknowledged[d].push(i);
          } catch {
            return;
          }
        }
      });
      // The kill comes once the round has had its writes, at a moment that varies from round to round: a busy
      // machine may take seconds over what an idle one does in a tenth.
      await until("the round's writes", () => count() >= start + 25);
      await new Promise((resolve) => setTimeout(resolve, Math.random() * 400));
      await victim.kill("SIGKILL");
      running = false;
      await Promise.all(writers);
      await victim.launch();

      // The restarted server takes none of the sessions it gave out before: the devices sign in again.
      const reading = victim.client();
      devices = await Promise.all(ids.map((id) => reading.authenticateDevice(id, false)));
      for (const [d, session] of devices.entries()) {
        const read = await reading.readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] });
        const object = read.objects[0];
        for (const i of acknowledged[d]) assert.equal(object?.value[`M${i}`], i, `device ${d} lost write ${i}`);
        // A write that landed but whose answer the kill cut off moves the version on; take the stored one.
        if (object) versions[d] = object.version;
        acknowledged[d] = Object.keys(object?.value ?? {}).map((name) => Number(name.slice(1)));
      }
    }
    assert.ok(count() > 60, `only ${count()} writes were acknowledged before the kills`);
  } finally {
    await victim.stop();
  }
});
