// A bounded load run, not a timed test: 200 simulated devices sign in at once and each uploads 20 partial saves
// with versions. Every acknowledged write must be in the final copies. Prints the answer times.
//   PELAGRIN_SERVER=build/release/bin/pelagrin-server PELAGRIN_SERVER_MODULES=server/modules node server/tests/peer/load.mjs
import { Server, deviceId } from "./harness.mjs";

const DEVICES = Number(process.env.DEVICES ?? 200);
const SAVES = Number(process.env.SAVES ?? 20);
const progress = { collection: "MainProgress", key: "PlayerProgress" };

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function timed(times, call) {
  const start = performance.now();
  const result = await call();
  times.push(performance.now() - start);
  return result;
}

const server = await Server.start();
const client = server.client();
const signIns = [];
const writes = [];
const started = performance.now();
const results = await Promise.all(
  Array.from({ length: DEVICES }, async () => {
    const session = await timed(signIns, () => client.authenticateDevice(deviceId(), true));
    let version = "*";
    for (let i = 0; i < SAVES; i++) {
      const value = { [`Record${i}`]: { Count: i, Note: "x".repeat(200) }, Coins: i };
      const ack = await timed(writes, () => client.writeStorageObjects(session, [{ ...progress, value, version }]));
      version = ack.acks[0].version;
    }
    return { session, version };
  }),
);
const seconds = (performance.now() - started) / 1000;

let lost = 0;
for (const { session, version } of results) {
  const read = await client.readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] });
  const object = read.objects[0];
  if (object.version !== version) lost++;
  for (let i = 0; i < SAVES; i++) if (object.value[`Record${i}`]?.Count !== i) lost++;
  if (object.value.Coins !== SAVES - 1) lost++;
}
await server.stop();

for (const [name, times] of [["sign-in", signIns], ["partial save", writes]]) {
  times.sort((a, b) => a - b);
  console.log(`${name}: ${times.length} calls, median ${percentile(times, 50).toFixed(1)} ms, p99 ${percentile(times, 99).toFixed(1)} ms`);
}
console.log(`${DEVICES * SAVES} saves in ${seconds.toFixed(1)} s; missing from the final copies: ${lost}`);
process.exit(lost === 0 ? 0 : 1);
