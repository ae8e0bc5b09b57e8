SOLUTION 1 # calcite_example_5
#name1	0	"Beispiel 5 (Calcitsättigung)"
#name2	0	"DIN 38404-10 (2012) - Tabelle 4"
#Alk 	0.0025	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	10
	pH   	7.37
#---------------------------------
Alkalinity	2.5	# in mmol/L
Ca     	1.4
Mg     	0.25
Na     	0.4
K      	0.07
Cl     	0.55
N(5)   	0.2
S(6)   	0.25
P      	0.07
#---------------------------------
END
